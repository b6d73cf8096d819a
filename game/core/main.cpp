// The game's entry point.
#include "game/battle/modSTATS.h"
#include "game/core/TYPE_MAIN.h"
#include "platform/Forms.h"
#include <string_view>

int main(int argc, char** argv) {
    // The typing history's summary, in the terminal: no window is opened.
    if (argc == 2 && std::string_view(argv[1]) == "--stats") return PrintStatsSummary();
    AppInit(argc, argv);
    SetAppTitle("KEYDUEL");
    Main();
    return 0;
}
