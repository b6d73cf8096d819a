// The real program with toolkit words on its command line.
#include "tests/TempDir.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

// The toolkit takes "-platform NAME" out of the arguments; the program's own command line is
// what is left, and the game starts (it then waits at its first-start question until the
// time limit ends it) instead of reading past the shortened list.
TEST(CommandLine, ToolkitWordsAreLeftToTheToolkit) {
    TempDir home;
    std::string cmd = "env XDG_CONFIG_HOME=" + home.str() + " XDG_DATA_HOME=" + home.str() +
                      " SDL_AUDIODRIVER=dummy timeout -s KILL 3 " KEYDUEL_BIN_DIR
                      "/keyduel -platform offscreen /back >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 137) << "killed by the time limit, still running";
}

// An option neither the program nor the toolkit knows prints the usage and ends with status
// 2, before any window or display is needed (the toolkit's words still start the game, above).
TEST(CommandLine, UnknownOptionsPrintTheUsageAndExit2) {
    TempDir home;
    std::string env =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" + home.str() +
        " XDG_DATA_HOME=" + home.str() + " SDL_AUDIODRIVER=dummy ";
    for (const char* words : {"--bogus", "-x", "/back --platfrom offscreen"}) {
        std::string out = home.str() + "/err.txt";
        std::string cmd = env + "timeout -s KILL 10 '" KEYDUEL_BIN_DIR "/keyduel' " +
                          std::string(words) + " >/dev/null 2>'" + out + "'";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << words;
        std::string err = home.read("err.txt");
        EXPECT_EQ(WEXITSTATUS(status), 2) << words;
        EXPECT_NE(err.find("unknown option"), std::string::npos) << words << ": " << err;
        EXPECT_NE(err.find("Usage: keyduel"), std::string::npos) << err;
    }
}
