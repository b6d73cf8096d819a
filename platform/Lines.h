// Lines of one pixel: many of one colour drawn at once, and the one raster every slanted line
// of the surfaces goes through (Surface::Line draws its slanted lines here too).
#pragma once
#include "platform/Surface.h"
#include <cstdint>
#include <span>

struct tLineSeg {
    int x1, y1, x2, y2;
};
// Each line exactly as Surface::Line draws it (both end points drawn); the order does not
// matter, they are all of one colour.
void DrawLines(Surface& s, std::span<const tLineSeg> lines, uint32_t colour);

// Draws one line straight through the toolkit's painter with an aliased pen one pixel wide,
// the raster unused: what the raster's pixels are held to (tests).
void LineByPainter(Surface& s, int x1, int y1, int x2, int y2, uint32_t colour);
