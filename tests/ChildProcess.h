// Bodies that a test runs in a child process of the test program: the whole game, which
// ends its own process, or a writer that the test kills. A body is not a test: it is named
// with TEST_CHILD and started with StartTestChild; the child's exit status is its result.
#pragma once
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

using TestChildBody = int (*)();

inline std::map<std::string, TestChildBody>& TestChildren() {
    static std::map<std::string, TestChildBody> bodies;
    return bodies;
}

inline bool RegisterTestChild(const char* name, TestChildBody body) {
    TestChildren()[name] = body;
    return true;
}

// Defines the body of the child `name`: `TEST_CHILD(Writer) { ...; return 0; }`.
#define TEST_CHILD(name)                                                                           \
    static int name##_child();                                                                     \
    [[maybe_unused]] static const bool name##_registered = RegisterTestChild(#name, name##_child); \
    static int name##_child()

// Forks and starts this test program as the child `name` (the test program's main runs the
// body instead of the tests); the environment is the caller's. Returns the child's id, or
// -1 when it could not fork. In the child, `prepare` runs before the program starts again.
template <typename F> pid_t StartTestChild(const std::string& name, F prepare) {
    pid_t child = fork();
    if (child == 0) {
        setenv("KEYDUEL_TEST_CHILD", name.c_str(), 1);
        prepare();
        execl("/proc/self/exe", "keyduel_tests", (char*)nullptr);
        _exit(127);
    }
    return child;
}
inline pid_t StartTestChild(const std::string& name) {
    return StartTestChild(name, [] {});
}
