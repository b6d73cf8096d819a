// The game's entry point.
#include "game/core/TYPE_MAIN.h"
#include "platform/Forms.h"
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // --version and --help answer on the terminal, before any window.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("keyduel %s\n", KEYDUEL_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: keyduel [/back]\n"
                    "KEYDUEL, a Japanese typing battle game. The first start asks for the data\n"
                    "folder (an installed game offers its demo data).\n"
                    "  F11, Alt+Enter  full screen      Ctrl and +/-  window scale\n"
                    "  --help          show this help   --version     show the version\n");
        return 0;
    }
    AppInit(argc, argv);
    SetAppTitle("KEYDUEL");
    Main();
    return 0;
}
