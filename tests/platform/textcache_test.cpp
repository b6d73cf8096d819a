#include "platform/Surface.h"
#include "platform/TextCache.h"
#include "tests/GameTest.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TextCacheTest : GameTest {
    TextCacheTest() { TextCacheClear(); }
    ~TextCacheTest() override {
        TextCacheLimits(TEXTCACHE_MAX_LINES, TEXTCACHE_MAX_BYTES);
        TextCacheClear();
    }
};

// The first pixel where two surfaces differ, as "x,y", or "" when none does.
std::string firstDifference(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Point(x, y) != b.Point(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.Point(x, y)) + " for " + std::to_string(b.Point(x, y));
    return "";
}

struct tFontCase {
    const char* name;
    double size;
    bool bold;
};
const tFontCase FONTS[] = {
    {"ＭＳ ゴシック", 9, false}, {"ＭＳ ゴシック", 10, false},   {"ＭＳ ゴシック", 12, true},
    {"ＭＳ ゴシック", 18, true}, {"ＭＳ Ｐゴシック", 12, false}, {"ＭＳ 明朝", 14, false},
};
const char* const TEXTS[] = {
    "",
    "A",
    "Ag漢字",
    "ＲＥＳＵＬＴ",
    "KPM 123.4　正確さ 95.0%",
    "ｷｬﾗ",
    "半1234567890-^¥",
    "s→x (し) ×3",
    "「練習」…ー",
    "tab\there",
    "゛゜",
    "  ",
};
// Inside, and cut by each edge of a 96 x 28 surface.
const int PLACES[][2] = {{3, 4}, {-9, 6}, {70, 2}, {5, -7}, {2, 19}};

} // namespace

// Every line of the table, in every font and place, printed through the cache (first laid
// out, then copied from it in another colour) gives exactly the pixels the painter gives, and
// moves the text position as the painter's print does.
TEST_F(TextCacheTest, CachedTextIsThePaintersPixelsInEveryFontPlaceAndColour) {
    const uint32_t colours[] = {0xFFFFFF, 0x00FFFF, 0x80000005}; // a system colour too
    int compared = 0;
    for (const tFontCase& fc : FONTS)
        for (const char* text : TEXTS)
            for (const auto& place : PLACES)
                for (int pass = 0; pass < 2; ++pass) {
                    SCOPED_TRACE(std::string(fc.name) + " " + std::to_string(fc.size) +
                                 (fc.bold ? " bold" : "") + " \"" + text + "\" at " +
                                 std::to_string(place[0]) + "," + std::to_string(place[1]) +
                                 " pass " + std::to_string(pass));
                    Surface cached(96, 28), painted(96, 28);
                    for (Surface* s : {&cached, &painted}) {
                        s->FillBox(0, 0, 95, 27, 0x203040);
                        s->font = {fc.name, fc.size, fc.bold};
                        s->foreColor = colours[(pass + compared) % 3];
                        s->currentX = place[0];
                        s->currentY = place[1];
                    }
                    cached.Print(text);
                    PrintByPainter(painted, text);
                    ASSERT_EQ(firstDifference(cached, painted), "");
                    EXPECT_EQ(cached.currentX, painted.currentX);
                    EXPECT_EQ(cached.currentY, painted.currentY);
                    EXPECT_EQ(cached.TextHeight(text), painted.currentY - place[1]);
                    ++compared;
                }
    EXPECT_EQ(compared, 6 * 12 * 5 * 2);
    EXPECT_GT(TextCacheLines(), 50u);
}

// The cache keeps the most recently used lines within its bounds in count and bytes; a line
// it let go is laid out again, to the same pixels.
TEST_F(TextCacheTest, TheNewestLinesAreKeptWithinTheBounds) {
    Surface s(200, 20), ref(200, 20);
    s.font.size = 12;
    ref.font.size = 12;
    TextCacheLimits(3, TEXTCACHE_MAX_BYTES);
    for (int i = 0; i < 5; ++i) {
        s.currentX = s.currentY = 0;
        s.Print("line " + std::to_string(i));
    }
    EXPECT_EQ(TextCacheLines(), 3u);
    s.currentX = s.currentY = 0;
    s.Print("line 4"); // used last: still there
    EXPECT_EQ(TextCacheLines(), 3u);

    TextCacheClear();
    TextCacheLimits(TEXTCACHE_MAX_LINES, 8192);
    for (int i = 0; i < 200; ++i) EXPECT_GT(s.TextWidth("width " + std::to_string(i)), 0);
    EXPECT_LE(TextCacheBytes(), 8192u);
    EXPECT_GT(TextCacheLines(), 2u);
    EXPECT_LT(TextCacheLines(), 200u);

    for (Surface* x : {&s, &ref}) {
        x->FillBox(0, 0, 199, 19, 0);
        x->foreColor = 0x00FF00;
        x->currentX = 4;
        x->currentY = 2;
    }
    s.Print("width 0"); // long gone from the cache
    PrintByPainter(ref, "width 0");
    EXPECT_EQ(firstDifference(s, ref), "");
}
