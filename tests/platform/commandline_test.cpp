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
    std::string cmd = "env XDG_CONFIG_HOME='" + home.str() + "' XDG_DATA_HOME='" + home.str() +
                      "' SDL_AUDIODRIVER=dummy timeout -s KILL 3 '" KEYDUEL_BIN_DIR
                      "/keyduel' -platform offscreen /back >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 137) << "killed by the time limit, still running";
}
