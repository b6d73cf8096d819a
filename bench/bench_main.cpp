// Figures we hold ourselves to; bench/run prints each with its goal.
#include "platform/Forms.h"
#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KEYDUEL_SCALE", "1", 0);
    char tmpl[] = "/tmp/keyduel-bench-XXXXXX";
    if (const char* home = mkdtemp(tmpl)) setenv("XDG_CONFIG_HOME", home, 1);
    AppInit(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
