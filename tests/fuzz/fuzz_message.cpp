// A message file: each group of three victory lines.
#include "Fuzz.h"
#include "game/data/TYPE_CHRDATA.h"

KEYDUEL_FUZZ_TARGET(message) {
    FuzzWrite("DUEL/MSG00.TXT", data, size);
    TYPE_CHRDATA_Reset();
    for (int16_t group = 0; group <= 4; ++group) LoadChrMsg(0, 0, group);
}
