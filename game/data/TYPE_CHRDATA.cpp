#include "game/data/TYPE_CHRDATA.h"

VbArray<int16_t> gnLoadedChrNo(0, 1);
VbArray<int16_t> gnLoadedChrVar(0, 1);
VbArray2<int16_t> gnSlotPattern(0, 1, 0, 100);

// Placeholders until the character files are read.
void LoadChrRoster() {}
void InitSkillNames() {}
