// The factory settings TYPEINIT2.TXT of the data folder.
#include "Fuzz.h"
#include "game/core/TYPE_INIT.h"
#include "game/top/TYPE_MAIN.h"

KEYDUEL_FUZZ_TARGET(factory) {
    GameState_Reset();
    FuzzWrite("TYPEINIT2.TXT", data, size);
    SetDefault();
    FuzzRemove("TYPEINIT2.TXT");
}
