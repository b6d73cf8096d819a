// The soak: the game left alone at the title plays its idle demo again and again under a
// fast clock. Prints the resident memory after demo battle 10 and after the last one, and
// the message boxes shown (none are expected). Ends the program when it is done.
// Usage: keyduel_soak BATTLES   (KEYDUEL_TIME_SCALE sets the clock; bench/run uses 100)
#include "BenchWindow.h"
#include "common/modDATAPATH.h"
#include "platform/Clock.h"
#include "platform/TestSeams.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {
// A field of /proc/self/status in MB ("RssAnon", "RssFile").
double statusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    double kb = 0;
    while (in >> key) {
        if (key == std::string(field) + ":") {
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(1 << 16, '\n');
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/keyduel-soak-XXXXXX";
    if (const char* home = mkdtemp(tmpl)) setenv("XDG_CONFIG_HOME", home, 1);
    static const int battles = argc > 1 ? std::max(11, std::atoi(argv[1])) : 200;
    AppInit(argc, argv);
    SaveDataPath(KEYDUEL_DEMO_DIR);

    static int boxes = 0;
    SetMsgBoxResponder([](const MsgBoxCall& c) {
        ++boxes;
        std::fprintf(stderr, "message box: %s: %s\n", c.title.c_str(), c.text.c_str());
        return int(MR_OK);
    });
    SetModalResponder([](Form&) {});

    // A demo battle is over when the mode loop comes back from the course to the title.
    static int done = 0;
    static int16_t lastMode = -1;
    static double rss10 = 0;
    static double started = SteadySeconds();
    static Timer watch(50);
    watch.onTimer = [] {
        if (lastMode == MODE_COURSE && gnMode == MODE_TITLE) {
            ++done;
            if (done == 10) rss10 = residentMb();
            if (std::getenv("KEYDUEL_SOAK_TRACE")) {
                struct mallinfo2 m = mallinfo2();
                std::fprintf(stderr,
                             "battle %d rss %.3f (anonymous %.3f, files %.3f) heap in use %.3f "
                             "arena %.3f mmapped %.3f\n",
                             done, residentMb(), statusMb("RssAnon"), statusMb("RssFile"),
                             double(m.uordblks) / 1048576.0, double(m.arena) / 1048576.0,
                             double(m.hblkhd) / 1048576.0);
            }
            if (done >= battles) {
                std::printf("soak_battles %d\nsoak_rss10_mb %.3f\nsoak_rss_last_mb %.3f\n"
                            "soak_boxes %d\nsoak_game_seconds %.0f\n",
                            done, rss10, residentMb(), boxes, SteadySeconds() - started);
                std::fflush(stdout);
                gnMode = MODE_END;
            }
        }
        lastMode = gnMode;
    };
    watch.SetEnabled(true);
    Main(); // ends the program through EndProgram
    return 0;
}
