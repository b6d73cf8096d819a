/*
 * Reads and writes text settings in the single store file named by EXTRA_SETTINGS.
 */
#include "game/core/modEXTRA.h"
#include "common/modCOMMON.h"
#include "platform/Files.h"

std::string GetExtraSetting(const std::string& section, const std::string& key,
                            const std::string& def) {
    std::string v = StoreGet(EXTRA_SETTINGS, section, key);
    // A value stored empty cannot be told from a missing one; both give def.
    return v.empty() ? def : v;
}

void SaveExtraSetting(const std::string& section, const std::string& key,
                      const std::string& value) {
    GetWinDir(); // creates the folder
    StorePut(EXTRA_SETTINGS, section, key, value);
}
