// The flag file in the Windows folder, brought to the current layout.
#include "Fuzz.h"
#include "common/modCOMMON.h"
#include "game/core/TYPE_INIT.h"
#include "game/top/TYPE_MAIN.h"
#include <fstream>

KEYDUEL_FUZZ_TARGET(flagfile) {
    FuzzBegin();
    std::ofstream(GetWinDir() + "/TYPEDATA2.TXT", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    gtFlgData.nMark = 0;
    UpgradeFlgFile();
}
