#include "game/core/modEXTRA.h"
#include "common/modCOMMON.h"
#include "platform/Files.h"

// The settings store keeps "<app>.ini" in the configuration folder; the Windows folder is
// its "keyduel" sub-folder, so this names keyduel/keyduel.ini there.
static const char* const EXTRA_APP = "keyduel/keyduel";

std::string GetExtraSetting(const std::string& section, const std::string& key,
                            const std::string& def) {
    std::string v = StoreGet(EXTRA_APP, section, key);
    return v.empty() ? def : v;
}

void SaveExtraSetting(const std::string& section, const std::string& key,
                      const std::string& value) {
    GetWinDir(); // creates the folder
    StorePut(EXTRA_APP, section, key, value);
}
