// The scenario table MAKEDATA.TXT of the project.
#include "Fuzz.h"
#include "game/core/TYPE_MAIN.h"
#include "game/script/modMENU.h"

KEYDUEL_FUZZ_TARGET(makedata) {
    FuzzWrite("DUEL/MAKEDATA.TXT", data, size);
    GameState_Reset();
    FuzzBegin();
    BuildScenario();
}
