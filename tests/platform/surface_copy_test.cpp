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
