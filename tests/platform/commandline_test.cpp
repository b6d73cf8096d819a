// The real program with toolkit words on its command line.
#include "tests/TempDir.h"
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// `--settings` opens the settings window alone: the program runs (until the time limit ends
// it) rather than taking the option for a mistake.
TEST(CommandLine, SettingsOpensTheWindowAlone) {
    TempDir home;
    std::string cmd =
        "env XDG_CONFIG_HOME='" + home.str() + "' XDG_DATA_HOME='" + home.str() +
        "' SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen timeout -s KILL 3 '" KEYDUEL_BIN_DIR
        "/keyduel' --settings >/dev/null 2>'" +
        home.str() + "/err.txt'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 137) << home.read("err.txt");
    EXPECT_EQ(home.read("err.txt").find("unknown option"), std::string::npos);
}

// An option neither the program nor the toolkit knows prints the usage and ends with status
// 2, before any window or display is needed (the toolkit's words still start the game, above).
TEST(CommandLine, UnknownOptionsPrintTheUsageAndExit2) {
    TempDir home;
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME='" +
                      home.str() + "' XDG_DATA_HOME='" + home.str() + "' SDL_AUDIODRIVER=dummy ";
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

// A second start while the game runs tells the running game to come forward, says so in one
// line on standard error and ends; the first goes on.
TEST(CommandLine, SecondStartBringsTheRunningGameForward) {
    TempDir home;
    setenv("XDG_CONFIG_HOME", home.str().c_str(), 1);
    setenv("XDG_DATA_HOME", home.str().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.str().c_str(), 1); // the toolkit says nothing of its own
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    pid_t first = fork();
    if (first == 0) {
        // It waits at its first-start question, holding the lock.
        execl(KEYDUEL_BIN_DIR "/keyduel", "keyduel", "-platform", "offscreen", (char*)nullptr);
        _exit(127);
    }
    std::string sock = home.str() + "/keyduel/keyduel.sock";
    for (int i = 0; i < 200 && access(sock.c_str(), F_OK) != 0; ++i) usleep(50000);
    ASSERT_EQ(access(sock.c_str(), F_OK), 0) << "the first start listens";
    std::string cmd = "timeout -s KILL 10 '" KEYDUEL_BIN_DIR
                      "/keyduel' -platform offscreen >/dev/null 2>'" +
                      home.str() + "/err.txt'";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(home.read("err.txt"),
              "keyduel: already running; its window was brought to the front\n");
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first start goes on";
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
}
