// The game's entry point.
#include "game/top/TYPE_MAIN.h"
#include "game/top/modCHECK.h"
#include "game/windows/frmSETTINGS.h"
#include "platform/Forms.h"
#include <string>

int main(int argc, char** argv) {
    // --help, --version, --stats and --check answer before anything of the game starts.
    if (int status = RunCommandLine(argc, argv); status >= 0) return status;
    // Read before the toolkit takes its own words out of the arguments.
    bool settingsAlone = false;
    for (int i = 1; i < argc; ++i) settingsAlone |= std::string(argv[i]) == "--settings";
    AppInit(argc, argv);
    SetAppTitle("KEYDUEL");
    if (settingsAlone) return RunSettingsAlone();
    Main();
    return 0;
}
