// A character file read into the roster at start-up.
#include "Fuzz.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/top/TYPE_MAIN.h"

KEYDUEL_FUZZ_TARGET(roster) {
    FuzzWrite("DUEL/CHR00.TXT", data, size);
    TYPE_CHRDATA_Reset();
    gnMaxChr = 1;
    LoadChrRoster();
}
