// Folders of the test's own in place of the player's, for the scope's lifetime: the settings
// folder ($XDG_CONFIG_HOME: settings, flags, points, the data folder) and the data home
// ($XDG_DATA_HOME: the history, the keystroke records), so that what a test's run of the game
// keeps stays out of the other tests. The scope is the folder (a TempDir).
#pragma once
#include "tests/TempDir.h"
#include <cstdlib>
#include <string>

struct FolderScope : TempDir {
    explicit FolderScope(const char* var) : var(var) {
        const char* v = std::getenv(var);
        had = v != nullptr;
        old = v ? v : "";
        setenv(var, str().c_str(), 1);
    }
    ~FolderScope() {
        if (had)
            setenv(var, old.c_str(), 1);
        else
            unsetenv(var);
    }
    FolderScope(const FolderScope&) = delete;
    FolderScope& operator=(const FolderScope&) = delete;

  private:
    const char* var;
    bool had = false;
    std::string old;
};

struct ConfigScope : FolderScope {
    ConfigScope() : FolderScope("XDG_CONFIG_HOME") {}
};

struct DataScope : FolderScope {
    DataScope() : FolderScope("XDG_DATA_HOME") {}
};
