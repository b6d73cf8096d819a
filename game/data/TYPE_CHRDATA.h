// Character files: roster, battle slots, message files, skill names.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>

// Character number and variant loaded in each battle slot; -1 forces a reload.
extern VbArray<int16_t> gnLoadedChrNo;
extern VbArray<int16_t> gnLoadedChrVar;

void LoadChrRoster();
void InitSkillNames();
