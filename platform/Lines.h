// Many lines of one colour drawn at once: exactly the pixels Surface::Line gives for each,
// with one painter for all of them rather than one a line (a plot of a few hundred
// segments).
#pragma once
#include "platform/Surface.h"
#include <cstdint>
#include <vector>

struct tLineSeg {
    int x1, y1, x2, y2;
};
void DrawLines(Surface& s, const std::vector<tLineSeg>& lines, uint32_t colour);
