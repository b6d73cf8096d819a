// The main window as the game shows it at the title, for the benchmarks.
#pragma once
#include "common/modCOMMON.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/screens/modLAYERS.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// The CPU time of the whole process so far, user and system, in seconds.
inline double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// How often the calling thread has gone to sleep so far (its voluntary context switches):
// each is one wake-up.
inline long threadWakeups() {
    std::ifstream in("/proc/thread-self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
    return 0;
}

// Moves the title menu's cursor one row, as the player would: the menu's idle time starts
// again, so a measurement longer than it is not cut short by the idle demo.
inline void nudgeMenu() {
    gnMouseIndex = int16_t(gnMouseIndex == 0 ? 1 : 0);
}

inline double residentMb() {
    std::ifstream in("/proc/self/statm");
    long size = 0, pages = 0;
    in >> size >> pages;
    return double(pages) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The main window as the game shows it at the title: created, shown, its layers made and
// the shared pictures loaded from the demo data folder when the build has written it. The
// game's start values come first, and with them the program's hooks into the lower layers
// (the music's watchdog among them), as the game's own start sets them.
inline void openTitleWindow() {
    if (frmMAIN) return;
    ResetGameState();
    if (FileExists(PathJoin(KEYDUEL_DEMO_DIR, "PROJVAVUZO2.TXT"))) {
        gsDataPath = KEYDUEL_DEMO_DIR;
        Try([] {
            ReadProjList();
            if (gtProject.UBound() >= 1) gsProject = gtProject(1).sProjFolder;
        });
    }
    LoadFrmMAIN();
    frmMAIN->form.SetClientSize(582, 413);
    frmMAIN->form.Show();
    CreateLayers();
    for (int i = 0; i < 20; ++i) ProcessPendingEvents();
}
