#include "platform/Surface.h"
#include <gtest/gtest.h>

namespace {
uint32_t code(int x, int y) {
    return uint32_t(x * 37 + y * 1009) & 0xFFFFFF;
}
void paintCodes(Surface& s, int salt = 0) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.PSet(x, y, code(x + salt, y));
}
} // namespace

// A whole surface copied onto another of its size: afterwards each keeps its own pixels.
TEST(RasterCopyWhole, CopiesStayApartWhenEitherChanges) {
    Surface a(30, 20), b(30, 20), c(30, 20);
    paintCodes(a);
    BitBlt(b, 0, 0, 30, 20, a, 0, 0, ROP_COPY);
    BitBlt(c, 0, 0, 30, 20, b, 0, 0, ROP_COPY);
    a.PSet(3, 4, 0x123456);
    b.FillBox(0, 0, 5, 5, 0x00FF00);
    EXPECT_EQ(a.Point(3, 4), 0x123456);
    EXPECT_EQ(b.Point(3, 4), 0x00FF00);
    EXPECT_EQ(c.Point(3, 4), code(3, 4));
    EXPECT_EQ(b.Point(10, 10), code(10, 10));
    a.Cls();
    EXPECT_EQ(c.Point(29, 19), code(29, 19));
    EXPECT_EQ(a.Point(29, 19), a.backColor);
    // A later masked copy into the copy leaves the original alone.
    BitBlt(c, 0, 0, 30, 20, b, 0, 0, ROP_AND);
    EXPECT_EQ(b.Point(20, 15), code(20, 15));
}

// AND and XOR runs of every length work pixel by pixel, four at a time or one by one.
TEST(RasterCopyWhole, MaskedRunsOfEveryLength) {
    Surface src(12, 1), dst(12, 1);
    paintCodes(src, 5);
    for (int n = 1; n <= 12; ++n) {
        for (RasterOp op : {ROP_AND, ROP_XOR}) {
            paintCodes(dst, 1);
            BitBlt(dst, 0, 0, n, 1, src, 0, 0, op);
            for (int x = 0; x < 12; ++x) {
                uint32_t d = code(x + 1, 0), s = code(x + 5, 0);
                int64_t want = x >= n ? d : op == ROP_AND ? (d & s) : ((d ^ s) & 0xFFFFFF);
                ASSERT_EQ(dst.Point(x, 0), want) << n << " " << op << " " << x;
            }
        }
    }
}

// Filled runs of every length, four pixels at a time or one by one: a box and a copy from a
// surface without a drawing (its back colour) stop at their last pixel.
TEST(RasterCopyWhole, FilledRunsOfEveryLength) {
    Surface bare(12, 1);
    bare.backColor = 0x00FF80;
    for (int from = 0; from <= 3; ++from)
        for (int n = 1; from + n <= 12; ++n) {
            Surface box(12, 1), copy(12, 1);
            paintCodes(box);
            paintCodes(copy);
            box.FillBox(from + n - 1, 0, from, 0, 0x123456);
            BitBlt(copy, from, 0, n, 1, bare, 0, 0, ROP_COPY);
            for (int x = 0; x < 12; ++x) {
                bool in = x >= from && x < from + n;
                ASSERT_EQ(box.Point(x, 0), in ? 0x123456 : code(x, 0)) << from << " " << n;
                ASSERT_EQ(copy.Point(x, 0), in ? 0x00FF80 : code(x, 0)) << from << " " << n;
            }
        }
}

// The sprite copy in one pass gives the pixels of the mask's AND and then the sprite's XOR,
// wherever the cell lies: inside, across each edge of the target or of the sheets, off both,
// stretched or mirrored, from sheets without a drawing, and onto one of its own sheets.
TEST(RasterCopyWhole, SpriteCopyIsTheMaskThenTheSprite) {
    struct Place {
        const char* what;
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    const Place places[] = {
        {"inside", 3, 2, 7, 5, 1, 1, 7, 5},
        {"across the target's left and top", -3, -2, 8, 6, 2, 3, 8, 6},
        {"across the target's right and bottom", 16, 12, 9, 9, 0, 0, 9, 9},
        {"across the sheets' right and bottom", 1, 1, 9, 9, 10, 9, 9, 9},
        {"from before the sheets' corner", 4, 4, 6, 6, -2, -3, 6, 6},
        {"off both", 30, 30, 4, 4, 0, 0, 4, 4},
        {"stretched", 2, 2, 10, 6, 1, 1, 5, 3},
        {"mirrored", 12, 1, -6, 4, 2, 2, 6, 4},
    };
    for (const Place& p : places) {
        for (bool drawnSheets : {true, false}) {
            Surface mask(14, 12), sprite(14, 12), one(20, 15), two(20, 15);
            if (drawnSheets) {
                paintCodes(mask, 3);
                paintCodes(sprite, 11);
            } else {
                mask.backColor = 0x00F0F0;
                sprite.backColor = 0x120034;
            }
            paintCodes(one);
            paintCodes(two);
            RasterCopy(one, p.dx, p.dy, p.dw, p.dh, mask, p.sx, p.sy, p.sw, p.sh, ROP_AND);
            RasterCopy(one, p.dx, p.dy, p.dw, p.dh, sprite, p.sx, p.sy, p.sw, p.sh, ROP_XOR);
            MaskedCopy(two, p.dx, p.dy, p.dw, p.dh, mask, sprite, p.sx, p.sy, p.sw, p.sh);
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(two.Point(x, y), one.Point(x, y))
                        << p.what << (drawnSheets ? "" : ", bare sheets") << " at " << x << ","
                        << y;
        }
    }
    // The target is the sprite's own sheet: each copy reads the pixels as they were.
    Surface mask(12, 10), one(12, 10), two(12, 10);
    paintCodes(mask, 7);
    paintCodes(one, 2);
    paintCodes(two, 2);
    RasterCopy(one, 2, 1, 8, 6, mask, 1, 2, 8, 6, ROP_AND);
    RasterCopy(one, 2, 1, 8, 6, one, 1, 2, 8, 6, ROP_XOR);
    MaskedCopy(two, 2, 1, 8, 6, mask, two, 1, 2, 8, 6);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(two.Point(x, y), one.Point(x, y)) << x << "," << y;
}
