#include "game/battle/modENDING.h"

// Placeholder until the ending exists: nothing plays.
void Ending(int16_t) {}

// Placeholder until the ending exists: nothing plays.
void RunEnding(int16_t, int16_t) {}

// Placeholder until the ending exists: no lines.
void ReadEndLines(int16_t, std::vector<std::string>& lines) { lines.clear(); }
