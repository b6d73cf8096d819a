// Runs DISABLED_ tests of this program in a child process whose clock runs 20 times faster,
// for screens whose waits are many seconds long. The child's result is the test's.
#pragma once
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline void RunUnderFastClock(const std::string& filter) {
    pid_t child = fork();
    if (child == 0) {
        setenv("KEYDUEL_TIME_SCALE", "20", 1);
        std::string arg = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "keyduel_tests", "--gtest_also_run_disabled_tests", arg.c_str(),
              "--gtest_brief=1", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << filter;
    EXPECT_EQ(WEXITSTATUS(status), 0) << filter;
}
