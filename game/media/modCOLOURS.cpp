#include "game/media/modCOLOURS.h"
#include "common/StartValues.h"

int16_t gnColourSet = COLOURSET_GAME;

namespace {
StartValues startValues(gnColourSet);
} // namespace

namespace {
constexpr tPalette GAME = {0x00FFFF, 0x0000FF, 0x00FF00, 0x0000FF, 0x00FFFF};
// Okabe-Ito yellow #F0E442 and blue #0072B2 for the gauges; sky blue #56B4E9 and vermillion
// #D55E00 for won and lost, joined by the yellow line.
constexpr tPalette SAFE = {0x42E4F0, 0xB27200, 0xE9B456, 0x005ED5, 0x42E4F0};
} // namespace

void modCOLOURS_Reset() {
    startValues.Restore();
}

const tPalette& ColourPalette(int16_t set) {
    return set == COLOURSET_SAFE ? SAFE : GAME;
}

const tPalette& Palette() {
    return ColourPalette(gnColourSet);
}
