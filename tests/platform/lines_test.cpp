#include "platform/Lines.h"
#include "platform/Surface.h"
#include "tests/GameTest.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int W = 300, H = 200;
constexpr uint32_t INK = 0x35B2E7;

struct LinesTest : GameTest {
    Surface ours{W, H}, painter{W, H};

    // The first pixel of [x0, x1] x [y0, y1] where the two surfaces differ, "" when none does.
    std::string difference(int x0, int y0, int x1, int y1) const {
        for (int y = std::max(y0, 0); y <= std::min(y1, H - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, W - 1); ++x)
                if (ours.Point(x, y) != painter.Point(x, y))
                    return std::to_string(x) + "," + std::to_string(y) +
                           (ours.Point(x, y) == INK ? " drawn, the painter leaves it"
                                                    : " left, the painter draws it");
        return "";
    }
    // One line by the painter and by the raster, afresh; where they differ, within its
    // bounding box and two pixels around it (the whole surface when `whole`).
    std::string compare(const tLineSeg& l, bool whole = false) {
        ours.Cls();
        painter.Cls();
        LineByPainter(painter, l.x1, l.y1, l.x2, l.y2, INK);
        DrawLines(ours, {&l, 1}, INK);
        if (whole) return difference(0, 0, W - 1, H - 1);
        return difference(std::min(l.x1, l.x2) - 2, std::min(l.y1, l.y2) - 2,
                          std::max(l.x1, l.x2) + 2, std::max(l.y1, l.y2) + 2);
    }
};

std::string named(const tLineSeg& l) {
    return std::to_string(l.x1) + "," + std::to_string(l.y1) + " -> " + std::to_string(l.x2) + "," +
           std::to_string(l.y2);
}

// Both directions of every line: the raster walks from one end, the painter from either.
std::vector<tLineSeg> bothWays(std::vector<tLineSeg> v) {
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) v.push_back({v[i].x2, v[i].y2, v[i].x1, v[i].y1});
    return v;
}

} // namespace

// A table of lines in every octant, shallow and steep, short and long (where the fixed-point
// slope's rounding decides the pixels at exact halves), on the surface's rim, cut by each
// edge and corner, and wholly outside: the raster gives exactly the painter's pixels, on the
// whole surface, through DrawLines and Surface::Line alike.
TEST_F(LinesTest, SlantedLinesAreThePaintersPixelsInEveryOctantInsideCutAndOutside) {
    const std::vector<tLineSeg> table =
        bothWays({// Short, one in each octant from (150, 100), the halves falling either way.
                  {150, 100, 157, 104},
                  {150, 100, 154, 107},
                  {150, 100, 146, 107},
                  {150, 100, 143, 104},
                  {150, 100, 143, 96},
                  {150, 100, 146, 93},
                  {150, 100, 154, 93},
                  {150, 100, 157, 96},
                  {150, 100, 151, 101},
                  {150, 100, 152, 101},
                  {150, 100, 151, 102},
                  {150, 100, 140, 90},
                  {150, 100, 160, 90},
                  {10, 10, 38, 26},
                  {10, 10, 45, 30},
                  {10, 10, 52, 18},
                  // Long: the truncated step piles up over hundreds of pixels.
                  {1, 199, 299, 0},
                  {0, 0, 299, 199},
                  {21, 199, 299, 98},
                  {2, 83, 299, 79},
                  {0, 7, 299, 8},
                  {5, 0, 6, 199},
                  {43, 9, 154, 79},
                  {120, 0, 160, 199},
                  {299, 3, 0, 190},
                  // On the rim: end points on the first and last rows and columns.
                  {0, 0, 7, 3},
                  {299, 199, 292, 196},
                  {0, 199, 4, 190},
                  {299, 0, 290, 9},
                  // Cut by the left, right, top and bottom edges, and through a corner.
                  {-5, 84, 56, 20},
                  {-40, 10, 30, 40},
                  {280, 50, 320, 61},
                  {250, 190, 330, 150},
                  {100, -3, 120, 60},
                  {40, -60, 10, 30},
                  {60, 180, 70, 240},
                  {200, 150, 150, 230},
                  {-20, -10, 40, 30},
                  {290, 190, 310, 215},
                  {-1000, -700, 1300, 900},
                  {-100000, 5, 100000, 190},
                  // Wholly outside, on each side and beyond a corner.
                  {-30, 10, -2, 50},
                  {310, 10, 400, 190},
                  {10, -50, 200, -1},
                  {20, 200, 280, 260},
                  {-20, -30, -1, -1},
                  {300, 200, 360, 250},
                  {-50, 150, -1, 260}});
    for (const tLineSeg& l : table) {
        EXPECT_EQ(compare(l, true), "") << named(l);
        // Surface::Line draws its slanted lines through the same raster.
        ours.Cls();
        ours.Line(l.x1, l.y1, l.x2, l.y2, INK);
        EXPECT_EQ(difference(0, 0, W - 1, H - 1), "") << "Line " << named(l);
    }
}

// Every slope there is between small whole numbers: from one point to each point of a
// 61 x 61 square around it, and from three points to each point of the surface's rim (the
// longest lines), the same pixels as the painter.
TEST_F(LinesTest, EveryEndPointOfASquareAndOfTheRimGivesThePaintersPixels) {
    std::vector<tLineSeg> lines;
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) lines.push_back({150, 100, 150 + dx, 100 + dy});
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{137, 61}, std::pair{W - 1, 120}}) {
        for (int i = 0; i < W; ++i) {
            lines.push_back({x, y, i, 0});
            lines.push_back({x, y, i, H - 1});
        }
        for (int i = 1; i < H - 1; ++i) {
            lines.push_back({x, y, 0, i});
            lines.push_back({x, y, W - 1, i});
        }
    }
    int wrong = 0;
    for (const tLineSeg& l : lines) {
        const std::string d = compare(l);
        if (!d.empty() && ++wrong <= 5) ADD_FAILURE() << named(l) << ": " << d;
    }
    EXPECT_EQ(wrong, 0) << "of " << lines.size() << " lines";
}

// Many lines at once, of all kinds, overlapping: the pixels of drawing each alone.
TEST_F(LinesTest, ManyAtOnceAreEachLineAsDrawnAlone) {
    const std::vector<tLineSeg> lines = {
        {10, 10, 200, 150},  {10, 150, 200, 10}, {5, 80, 290, 80}, {150, -20, 150, 250},
        {-30, 40, 100, 190}, {250, 20, 260, 21}, {40, 40, 40, 40}};
    DrawLines(ours, lines, INK);
    for (const tLineSeg& l : lines) LineByPainter(painter, l.x1, l.y1, l.x2, l.y2, INK);
    EXPECT_EQ(difference(0, 0, W - 1, H - 1), "");
}
