// The scenario build table read at start-up.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>

// Usable character and skill numbers in ascending order, rebuilt from gsChrUse and gsSelUse;
// the character select and the course index them.
extern VbArray<int16_t> gnUseChr;
extern VbArray<int16_t> gnUseSkill;

// Reads the project's MAKEDATA.TXT into gnMaxChr, gsChrUse and the script flags, then
// rebuilds gnUseChr and gnUseSkill. Never reports: a missing table or a bad line is skipped.
void BuildScenario();
// Empties gnUseChr and gnUseSkill, as before the first BuildScenario.
void modMENU_Reset();
