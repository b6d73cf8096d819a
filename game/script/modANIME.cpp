#include "game/script/modANIME.h"

VbArray<tScript> gtBattleScr{0, 1};
tScript gtDemoScr;

// Placeholder until the battle scripts exist: nothing is loaded.
void LoadAnimeScript(int16_t, int16_t, VbArray<int16_t>&, VbArray<int16_t>&, VbArray<std::string>&,
                     int16_t, int16_t) {}

// Placeholder until the battle scripts exist: nothing runs.
void RunAnimeScript(VbArray<int16_t>&, VbArray<int16_t>&, VbArray<std::string>&, int16_t) {}
