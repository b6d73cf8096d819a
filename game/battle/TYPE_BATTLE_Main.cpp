// The battle loop: set-up, rounds, exchanges, the winner.
#include "game/battle/TYPE_BATTLE.h"

int16_t gnWinsNeeded = 1;
int16_t gnSkipEvent = 0;
int16_t gnRivalFlg = 0;
VbArray<std::string> gsAlgOverride{0, 1};

// Placeholder until the battle loop exists: no winner.
int16_t Main_Battle() { return -1; }
