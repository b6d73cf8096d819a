// The course.
#pragma once
#include <cstdint>

// Stage of the battle being fought; 0 until the first course or story battle.
extern int16_t gnStage;

int16_t Main_Course();
