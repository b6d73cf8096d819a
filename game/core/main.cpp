// The game's entry point.
#include "game/core/TYPE_MAIN.h"
#include "game/core/frmSETTINGS.h"
#include "game/core/modCHECK.h"
#include "platform/Forms.h"
#include <string>

int main(int argc, char** argv) {
    // --help, --version, --stats and --check answer before anything of the game starts.
    if (int status = RunCommandLine(argc, argv); status >= 0) return status;
    AppInit(argc, argv);
    SetAppTitle("KEYDUEL");
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--settings") return RunSettingsAlone();
    Main();
    return 0;
}
