// The test program: every test runs offscreen, silent, with its own settings folder.
#include "platform/Forms.h"
#include "tests/ChildProcess.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KEYDUEL_SCALE", "1", 1); // the game's window unscaled, unless a test asks

    char tmpl[] = "/tmp/keyduel-test-XXXXXX";
    const char* home = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", home ? home : "/tmp", 1);
    setenv("XDG_DATA_HOME", home ? home : "/tmp", 1); // the typing history
    // A child process of a test (ChildProcess.h) runs its body instead of the tests, in the
    // settings folder its parent chose.
    if (const char* child = std::getenv("KEYDUEL_TEST_CHILD")) {
        auto body = TestChildren().find(child);
        if (body == TestChildren().end()) return 127;
        AppInit(argc, argv);
        return body->second();
    }
    ::testing::InitGoogleTest(&argc, argv);
    AppInit(argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (home) std::filesystem::remove_all(home, ec);
    return rc;
}
