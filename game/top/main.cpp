// The game's entry point.
#include "game/top/TYPE_MAIN.h"
#include "game/top/modCHECK.h"
#include "platform/Forms.h"

int main(int argc, char** argv) {
    // --help, --version, --stats and --check answer before anything of the game starts.
    if (int status = RunCommandLine(argc, argv); status >= 0) return status;
    AppInit(argc, argv);
    SetAppTitle("KEYDUEL");
    Main();
    return 0;
}
