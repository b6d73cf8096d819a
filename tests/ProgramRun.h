// The real keyduel program started with some words, without a display or a sound device
// to lean on: its exit status and everything it printed.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct ProgramRun {
    int status;
    std::string out;
};

inline ProgramRun RunKeyduel(const std::string& words) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SDL_AUDIODRIVER '" +
                      std::string(KEYDUEL_BIN_DIR) + "/keyduel' " + words + " 2>&1";
    ProgramRun r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
