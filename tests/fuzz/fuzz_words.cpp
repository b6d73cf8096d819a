// A word file of the TEXT folder, listed and read for a battle.
#include "Fuzz.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/TYPE_INIT.h"

KEYDUEL_FUZZ_TARGET(words) {
    FuzzWrite("TEXT/WORDS.TXT", data, size);
    TYPE_INIT_Reset();
    GetTextList();
    LoadWordFile();
}
