// The scenario table MAKEDATA.TXT of the project.
#include "Fuzz.h"
#include "game/script/modMENU.h"
#include "game/top/TYPE_MAIN.h"

KEYDUEL_FUZZ_TARGET(makedata) {
    FuzzWrite("DUEL/MAKEDATA.TXT", data, size);
    GameState_Reset();
    FuzzBegin();
    BuildScenario();
}
