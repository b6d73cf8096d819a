// The battle screen's steps that the hit resolution calls.
#include "game/battle/TYPE_BATTLE.h"

// Placeholder until the battle screen exists: does nothing.
void FlashScreen(int16_t) {}

// Placeholder until the battle screen exists: does nothing.
void PutSkillBanner(int16_t, const std::string&) {}
