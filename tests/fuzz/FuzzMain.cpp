// The libFuzzer entry of one fuzz target program: the toolkit offscreen, sound on the dummy
// driver, the settings in a temporary folder, then the target's body on every input.
#include "Fuzz.h"
#include "platform/Forms.h"
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("QT_LOGGING_RULES", "*=false", 1);
    char tmpl[] = "/dev/shm/keyduel-fuzzcfg-XXXXXX";
    const char* home = mkdtemp(tmpl); // in memory: see Fuzz.cpp
    if (!home) home = mkdtemp(std::strcpy(tmpl, "/tmp/keyduel-fuzzcfg-XXXXXX"));
    setenv("XDG_CONFIG_HOME", home ? home : "/tmp", 1);
    AppInit(*argc, *argv);
    FuzzBegin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTargets().front().body(data, size);
    return 0;
}
