// A settings folder of the test's own ($XDG_CONFIG_HOME), so that what a test's run of the
// game keeps (settings, flags, points) stays out of the other tests.
#pragma once
#include "TempDir.h"
#include <cstdlib>
#include <string>

struct OwnConfigHome {
    TempDir dir;
    std::string old;
    OwnConfigHome() {
        const char* v = std::getenv("XDG_CONFIG_HOME");
        old = v ? v : "";
        setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1);
    }
    ~OwnConfigHome() { setenv("XDG_CONFIG_HOME", old.c_str(), 1); }
    OwnConfigHome(const OwnConfigHome&) = delete;
    OwnConfigHome& operator=(const OwnConfigHome&) = delete;
};
