// A settings folder of the test's own ($XDG_CONFIG_HOME) for the scope's lifetime, so that
// what a test's run of the game keeps (settings, flags, points, the data folder) stays out
// of the other tests.
#pragma once
#include "tests/TempDir.h"
#include <cstdlib>
#include <string>

struct ConfigScope {
    TempDir dir;
    std::string old;
    ConfigScope() {
        const char* v = std::getenv("XDG_CONFIG_HOME");
        old = v ? v : "";
        setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1);
    }
    ~ConfigScope() { setenv("XDG_CONFIG_HOME", old.c_str(), 1); }
    ConfigScope(const ConfigScope&) = delete;
    ConfigScope& operator=(const ConfigScope&) = delete;
};
