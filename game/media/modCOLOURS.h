// The colours that tell states apart: the gauges' life and damage, the statistics' plot
// (won, lost, the KPM line). Two sets: the game's own, and one for players who cannot tell
// red from yellow or green, taken from the Okabe-Ito palette (Okabe and Ito, 2002).
#pragma once
#include <cstdint>

struct tPalette {
    uint32_t nGauge;    // life left in a gauge (&HBBGGRR)
    uint32_t nDamage;   // life lost
    uint32_t nWin;      // a battle won, in the plot
    uint32_t nLoss;     // a battle lost
    uint32_t nPlotLine; // the KPM line joining them
};

constexpr int16_t COLOURSET_GAME = 0, COLOURSET_SAFE = 1;
extern int16_t gnColourSet; // the set in use ([Colour] Set of keyduel.ini)

// The game's own set.
void modCOLOURS_Reset();
// A set by number (COLOURSET_GAME for an unknown one), and the set in use.
const tPalette& ColourPalette(int16_t set);
const tPalette& Palette();
