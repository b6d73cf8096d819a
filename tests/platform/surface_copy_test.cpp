#include "platform/Surface.h"
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

// The battle's frames: a background copied whole onto a layer, sprites drawn on it, the layer
// copied whole onto the field, again and again. A copy that repeats copies only what changed
// since on either side; every frame must give the pixels of copies made afresh, whatever
// changed in between: the sprites' places, the background, the field itself, a cleared layer,
// more changes than a surface lists.
TEST(RasterCopyWhole, RepeatedWholeCopiesGiveThePixelsOfFreshOnes) {
    Surface back(40, 30), layer(40, 30), field(40, 30), sheet(20, 20), mask(20, 20), other(40, 30);
    paintCodes(back);
    paintCodes(other, 3);
    paintCodes(sheet, 9);
    mask.backColor = 0x0F0F0F;
    mask.FillBox(0, 0, 19, 9, 0xFFFFFF);
    const std::vector<std::pair<const char*, std::function<void()>>> between = {
        {"nothing", [] {}},
        {"nothing again", [] {}},
        {"a point of the background", [&] { back.PSet(5, 5, 0x00AA00); }},
        {"a box on the field", [&] { field.FillBox(30, 20, 35, 25, 0x0000AA); }},
        {"a text on the field",
         [&] {
             field.currentX = 1, field.currentY = 1;
             field.Print("W");
         }},
        {"the layer cleared", [&] { layer.Cls(); }},
        {"many points on the layer",
         [&] {
             for (int i = 0; i < 40; ++i) layer.PSet(i, i % 30, 0xAA0000);
         }},
        {"the layer copied whole from another surface",
         [&] { BitBlt(layer, 0, 0, 40, 30, other, 0, 0, ROP_COPY); }},
        {"the background resized and back",
         [&] {
             back.Resize(41, 30);
             back.Resize(40, 30);
         }},
    };
    int frame = 0;
    for (int round = 0; round < 2; ++round)
        for (const auto& [what, change] : between) {
            change();
            ++frame;
            const int cx = (frame * 7) % 30 - 5, cy = (frame * 5) % 20 - 3;
            auto compose = [&](Surface& onto, Surface& shown) {
                BitBlt(onto, 0, 0, 40, 30, back, 0, 0, ROP_COPY);
                MaskedCopy(onto, cx, cy, 20, 20, mask, sheet, 0, 0, 20, 20);
                BitBlt(shown, 0, 0, 40, 30, onto, 0, 0, ROP_COPY);
            };
            compose(layer, field);
            Surface freshLayer(40, 30), freshField(40, 30);
            compose(freshLayer, freshField);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    ASSERT_EQ(layer.Point(x, y), freshLayer.Point(x, y))
                        << "the layer after " << what << " at " << x << "," << y;
                    ASSERT_EQ(field.Point(x, y), freshField.Point(x, y))
                        << "the field after " << what << " at " << x << "," << y;
                }
        }
}
