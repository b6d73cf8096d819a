// Character files: roster, battle slots, message files, skill names.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>

// Character number and variant loaded in each battle slot; -1 forces a reload.
extern VbArray<int16_t> gnLoadedChrNo;
extern VbArray<int16_t> gnLoadedChrVar;
// Sprite cell code of each battle slot's patterns (side 0..1, pattern 0..100; 1..100 filled).
extern VbArray2<int16_t> gnSlotPattern;

void LoadChrRoster();
void InitSkillNames();
