// A character file read into a battle slot.
#include "Fuzz.h"
#include "game/data/TYPE_CHRDATA.h"

KEYDUEL_FUZZ_TARGET(battlechr) {
    FuzzWrite("DUEL/CHR00.TXT", data, size);
    TYPE_CHRDATA_Reset();
    LoadBattleChr(0, 0, 0);
    LoadBattleChr(0, 1, 1); // no CHR00B.TXT: the base file again
}
