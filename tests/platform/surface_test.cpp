#include "platform/Surface.h"
#include "tests/TempDir.h"
#include <gtest/gtest.h>

namespace {
// A colour that tells apart every pixel of a 1000 x 1000 picture.
uint32_t code(int x, int y) {
    return uint32_t(x) | (uint32_t(y) << 10) | 0x100000u;
}

void paintCodes(Surface& s, int w, int h, int y0 = 0) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.PSet(x, y0 + y, code(x, y));
}

std::vector<int64_t> pixels(const Surface& s) {
    std::vector<int64_t> v;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) v.push_back(s.Point(x, y));
    return v;
}
} // namespace

TEST(SurfaceMemory, BitmapExistsOnlyOnceSomethingIsDrawnIntoIt) {
    Surface sheet;
    sheet.Resize(1000, 2000);
    sheet.backColor = 0x123456;
    EXPECT_FALSE(sheet.Allocated());
    EXPECT_EQ(sheet.Point(999, 1999), 0x123456);
    EXPECT_EQ(sheet.Point(1000, 0), -1);

    // Reading it as a copy's source costs nothing either: it reads as its back colour.
    Surface target(10, 10);
    BitBlt(target, 0, 0, 10, 10, sheet, 990, 1990, ROP_COPY);
    EXPECT_FALSE(sheet.Allocated());
    EXPECT_EQ(target.Point(9, 9), 0x123456);

    sheet.PSet(5, 5, 0xFF);
    EXPECT_TRUE(sheet.Allocated());
    EXPECT_EQ(sheet.Point(5, 5), 0xFF);
    EXPECT_EQ(sheet.Point(6, 5), 0x123456);
    sheet.Cls();
    EXPECT_FALSE(sheet.Allocated());
    EXPECT_EQ(sheet.Point(5, 5), 0x123456);
}

// A sheet whose picture is smaller than it (a talk picture on a layer of sheet size) is read
// by copies plain, stretched and mirrored without being given a bitmap of its own size.
TEST(SurfaceMemory, ReadingAPictureSmallerThanItsSurfaceGivesItNoBitmap) {
    TempDir dir;
    Surface art(8, 6);
    paintCodes(art, 8, 6);
    std::string file = dir.str() + "/ART.BMP";
    ASSERT_TRUE(art.SaveImage(file));
    Surface sheet(1000, 2000);
    sheet.backColor = 0x00FF00;
    sheet.LoadPicture(file);

    Surface plain(4, 4), stretched(8, 4), mirrored(4, 4);
    BitBlt(plain, 0, 0, 4, 4, sheet, 6, 4, ROP_COPY); // over the picture's corner
    RasterCopy(stretched, 0, 0, 8, 4, sheet, 6, 4, 4, 4, ROP_COPY);
    RasterCopy(mirrored, 3, 0, -4, 4, sheet, 6, 4, 4, 4, ROP_COPY);
    EXPECT_FALSE(sheet.Allocated());
    EXPECT_EQ(plain.Point(0, 0), code(6, 4));
    EXPECT_EQ(plain.Point(1, 1), code(7, 5));
    EXPECT_EQ(plain.Point(2, 1), 0x00FF00);
    EXPECT_EQ(plain.Point(1, 2), 0x00FF00);
    EXPECT_EQ(stretched.Point(3, 1), code(7, 5));
    EXPECT_EQ(stretched.Point(4, 1), 0x00FF00);
    EXPECT_EQ(mirrored.Point(3, 0), code(6, 4));
    EXPECT_EQ(mirrored.Point(2, 1), code(7, 5));
    EXPECT_EQ(mirrored.Point(1, 1), 0x00FF00);

    // Within itself it reads the pixels as they were before the copy.
    BitBlt(sheet, 7, 5, 4, 4, sheet, 6, 4, ROP_COPY);
    EXPECT_EQ(sheet.Point(7, 5), code(6, 4));
    EXPECT_EQ(sheet.Point(8, 6), code(7, 5));
    EXPECT_EQ(sheet.Point(9, 6), 0x00FF00);
}

TEST(SurfaceMemory, ResizeKeepsTheDrawingAndShowsTheBackColourBeyondIt) {
    Surface s(4, 4);
    s.backColor = 0x00FF00;
    s.FillBox(0, 0, 3, 3, 0xFF);
    s.Resize(6, 3);
    EXPECT_EQ(s.Point(3, 2), 0xFF);
    EXPECT_EQ(s.Point(4, 0), 0x00FF00);
    EXPECT_EQ(s.Point(0, 3), -1);
    s.Resize(6, 6);
    EXPECT_EQ(s.Point(0, 4), 0x00FF00); // the cut-off row is gone
}

TEST(RasterCopy, MaskedCopyKeepsTheTargetOutsideTheSprite) {
    // A round sprite: black outside it on the sheet; the mask is black on it, white elsewhere.
    Surface sheet(20, 20), mask(20, 20), target(60, 40);
    auto inSprite = [](int x, int y) { return (x - 10) * (x - 10) + (y - 10) * (y - 10) < 64; };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Dark and bright colours alike, including black-like values.
            uint32_t c = (x + y) % 3 == 0 ? 0x000001 : code(x * 37, y * 11);
            sheet.PSet(x, y, inSprite(x, y) ? c : 0);
            mask.PSet(x, y, inSprite(x, y) ? 0 : 0xFFFFFF);
        }
    paintCodes(target, 60, 40);
    BitBlt(target, 30, 15, 20, 20, mask, 0, 0, ROP_AND);
    BitBlt(target, 30, 15, 20, 20, sheet, 0, 0, ROP_XOR);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            int sx = x - 30, sy = y - 15;
            bool on = sx >= 0 && sx < 20 && sy >= 0 && sy < 20 && inSprite(sx, sy);
            ASSERT_EQ(target.Point(x, y), on ? sheet.Point(sx, sy) : code(x, y)) << x << "," << y;
        }
}

TEST(RasterCopy, SheetMirrorMapsXTo999MinusXInRows1000To1999) {
    Surface sheet;
    sheet.Resize(1000, 2000);
    paintCodes(sheet, 1000, 1000);
    RasterCopy(sheet, 999, 1000, -1000, 1000, sheet, 0, 0, 1000, 1000, ROP_COPY);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x) {
            ASSERT_EQ(sheet.Point(x, 1000 + y), code(999 - x, y)) << x << "," << y;
            ASSERT_EQ(sheet.Point(x, y), code(x, y)) << x << "," << y;
        }
}

TEST(RasterCopy, PlainCopiesClipToBothSurfaces) {
    Surface src(50, 50), dst(40, 30);
    paintCodes(src, 50, 50);
    struct Case {
        int dx, dy, w, h, sx, sy;
    } cases[] = {
        {-3, -4, 10, 10, 0, 0},   // target corner outside
        {35, 25, 10, 10, 0, 0},   // runs past the target's far edges
        {0, 0, 10, 10, -5, -2},   // source corner outside
        {5, 5, 10, 10, 45, 44},   // runs past the source's far edges
        {-60, 0, 10, 10, 0, 0},   // wholly outside
        {2, 3, 100, 100, -20, 0}, // larger than both
    };
    for (const Case& c : cases) {
        dst.Cls();
        dst.backColor = 0xABCDEF;
        dst.PSet(0, 0, 0xABCDEF);
        BitBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, ROP_COPY);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                int i = x - c.dx, j = y - c.dy, u = c.sx + i, v = c.sy + j;
                bool copied =
                    i >= 0 && i < c.w && j >= 0 && j < c.h && u >= 0 && u < 50 && v >= 0 && v < 50;
                ASSERT_EQ(dst.Point(x, y), copied ? code(u, v) : 0xABCDEF)
                    << "case " << c.dx << "," << c.dy << " at " << x << "," << y;
            }
    }
}

TEST(RasterCopy, StretchAndMirrorClipAndRepeatPixels) {
    Surface src(2, 2), dst(5, 5);
    paintCodes(src, 2, 2);
    dst.PSet(0, 0, 0);
    // Doubled, with its last row and column outside the target.
    RasterCopy(dst, 1, 1, 4, 4, src, 0, 0, 2, 2, ROP_COPY);
    EXPECT_EQ(dst.Point(0, 0), 0);
    EXPECT_EQ(dst.Point(1, 1), code(0, 0));
    EXPECT_EQ(dst.Point(2, 2), code(0, 0));
    EXPECT_EQ(dst.Point(3, 2), code(1, 0));
    EXPECT_EQ(dst.Point(4, 4), code(1, 1));
    // Halved: every second pixel.
    Surface big(4, 4), small(2, 2);
    paintCodes(big, 4, 4);
    RasterCopy(small, 0, 0, 2, 2, big, 0, 0, 4, 4, ROP_COPY);
    EXPECT_EQ(small.Point(1, 0), code(2, 0));
    EXPECT_EQ(small.Point(1, 1), code(2, 2));
    // A mirror whose corner lies past the target's edge draws only what falls inside.
    Surface row(3, 1), wide(6, 1);
    paintCodes(wide, 6, 1);
    RasterCopy(row, 4, 0, -6, 1, wide, 0, 0, 6, 1, ROP_COPY);
    EXPECT_EQ(row.Point(2, 0), code(2, 0));
    EXPECT_EQ(row.Point(0, 0), code(4, 0));
}

TEST(RasterCopy, OverlappingCopyWithinOneSurfaceReadsThePixelsAsTheyWere) {
    Surface s(20, 20);
    paintCodes(s, 20, 20);
    BitBlt(s, 3, 2, 15, 15, s, 0, 0, ROP_COPY); // right and down over itself
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool moved = x >= 3 && x < 18 && y >= 2 && y < 17;
            ASSERT_EQ(s.Point(x, y), moved ? code(x - 3, y - 2) : code(x, y)) << x << "," << y;
        }
    Surface t(20, 1);
    paintCodes(t, 20, 1);
    BitBlt(t, 0, 0, 15, 1, t, 4, 0, ROP_XOR); // left over itself, combining
    for (int x = 0; x < 15; ++x) ASSERT_EQ(t.Point(x, 0), (code(x, 0) ^ code(x + 4, 0)) & 0xFFFFFF);
}

TEST(SurfaceText, PrintDrawsAtTheTextPositionInTheForeColourOnlyThenMovesToTheNextLine) {
    Surface s(200, 60);
    s.FillBox(0, 0, 199, 59, 0x0000FF);
    s.font.size = 12;
    s.foreColor = 0xFFFFFF;
    s.currentX = 10;
    s.currentY = 7;
    std::string text = "Ag漢字";
    int w = s.TextWidth(text), h = s.TextHeight(text);
    s.Print(text);
    EXPECT_EQ(s.currentX, 0);
    EXPECT_EQ(s.currentY, 7 + h);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            int64_t p = s.Point(x, y);
            ASSERT_TRUE(p == 0x0000FF || p == 0xFFFFFF) << "blended pixel at " << x << "," << y;
            if (p == 0xFFFFFF) {
                ++inked;
                EXPECT_TRUE(x >= 10 && x < 10 + w && y >= 7 && y < 7 + h) << x << "," << y;
            }
        }
    EXPECT_GT(inked, 40);
}

TEST(SurfaceText, GothicIsAFixedPitchJapaneseFaceAtTheScreenSize) {
    Surface s;
    s.font.name = "ＭＳ ゴシック";
    s.font.size = 12;
    EXPECT_EQ(s.TextWidth("i"), s.TextWidth("W"));
    EXPECT_EQ(s.TextWidth("あ"), 2 * s.TextWidth("W"));
    EXPECT_EQ(s.TextWidth("ｷｬﾗ"), 3 * s.TextWidth("W")); // half-width kana
    EXPECT_EQ(s.TextWidth("W"), 8);                      // 12 points: 16 pixels a full width
    EXPECT_GE(s.TextHeight("W"), 16);
    EXPECT_LE(s.TextHeight("W"), 18);
}

TEST(SurfacePicture, ClearingShowsThePictureAgainAndRemovingItForgetsIt) {
    TempDir dir;
    Surface art(8, 6);
    paintCodes(art, 8, 6);
    std::string file = dir.str() + "/ART.BMP";
    ASSERT_TRUE(art.SaveImage(file));
    EXPECT_EQ(dir.read("ART.BMP").substr(0, 2), "BM");

    Surface s(10, 10);
    s.backColor = 0x00FF00;
    s.LoadPicture(file);
    EXPECT_TRUE(s.HasPicture());
    EXPECT_FALSE(s.Allocated()); // shown from the picture until drawn on
    EXPECT_EQ(s.Point(7, 5), code(7, 5));
    EXPECT_EQ(s.Point(8, 5), 0x00FF00);
    s.FillBox(0, 0, 9, 9, 0xFF);
    EXPECT_EQ(s.Point(7, 5), 0xFF);
    s.Cls();
    EXPECT_EQ(s.Point(7, 5), code(7, 5));
    // A picture that does not cover its surface is read as a copy's source too.
    Surface copy(10, 10);
    BitBlt(copy, 0, 0, 10, 10, s, 0, 0, ROP_COPY);
    EXPECT_EQ(copy.Point(3, 4), code(3, 4));
    EXPECT_EQ(copy.Point(9, 9), 0x00FF00);

    s.ClearPicture();
    s.Cls();
    EXPECT_EQ(s.Point(7, 5), 0x00FF00);
    s.LoadPicture(dir.str() + "/MISSING.BMP");
    EXPECT_FALSE(s.HasPicture());
    EXPECT_EQ(pixels(s), std::vector<int64_t>(100, 0x00FF00));
}

// A picture is read only as far as its surface shows it, and one whose header claims more
// than can sensibly be decoded is refused before decoding: 1,080 bytes of run-length BMP
// can claim 5000 x 5000.
TEST(SurfacePicture, LargePicturesAreClippedAndHugeOnesRefused) {
    TempDir dir;
    Surface art(30, 20);
    paintCodes(art, 30, 20);
    std::string big = dir.str() + "/BIG.BMP";
    ASSERT_TRUE(art.SaveImage(big));
    Surface s(10, 8);
    s.LoadPicture(big);
    ASSERT_TRUE(s.HasPicture());
    EXPECT_EQ(s.Width(), 10);
    EXPECT_EQ(s.Point(9, 7), code(9, 7));

    auto le = [](std::string& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    std::string bmp = "BM";
    le(bmp, 1080, 4);
    le(bmp, 0, 4);
    le(bmp, 1078, 4); // pixel data offset
    le(bmp, 40, 4);
    le(bmp, 5000, 4);
    le(bmp, 5000, 4);
    le(bmp, 1, 2);
    le(bmp, 8, 2);
    le(bmp, 1, 4); // run-length 8 bits
    le(bmp, 2, 4);
    le(bmp, 0, 4);
    le(bmp, 0, 4);
    le(bmp, 256, 4);
    le(bmp, 0, 4);
    bmp += std::string(1024, '\0'); // palette
    bmp += std::string("\0\1", 2);  // end of bitmap
    ASSERT_EQ(bmp.size(), 1080u);
    for (bool autoSize : {false, true}) {
        Surface target(100, 100);
        target.autoSize = autoSize;
        target.LoadPicture(dir.write("BOMB.BMP", bmp));
        EXPECT_FALSE(target.HasPicture()) << autoSize;
        EXPECT_EQ(target.Width(), 100);
    }
}

// A BMP may store its rows from the top (a negative height, as many tools write it): it
// loads the right way up, whole or clipped to its surface, and its size is its height.
TEST(SurfacePicture, TopDownBitmapsLoadTheRightWayUp) {
    TempDir dir;
    auto le = [](std::string& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    // 3 x 2, 24 bits: the first stored row red, the second blue.
    std::string rows;
    for (uint32_t bgr : {0xFF0000u, 0x0000FFu}) { // blue, green, red bytes
        for (int x = 0; x < 3; ++x) le(rows, bgr, 3);
        rows += std::string(3, '\0'); // each row padded to 12 bytes
    }
    std::string bmp = "BM";
    le(bmp, uint32_t(54 + rows.size()), 4);
    le(bmp, 0, 4);
    le(bmp, 54, 4);
    le(bmp, 40, 4);
    le(bmp, 3, 4);
    le(bmp, uint32_t(-2), 4); // top down
    le(bmp, 1, 2);
    le(bmp, 24, 2);
    for (int i = 0; i < 6; ++i) le(bmp, 0, 4);
    std::string file = dir.write("TOPDOWN.BMP", bmp + rows);

    int w = 0, h = 0;
    ASSERT_TRUE(ReadPictureSize(file, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    Surface whole(3, 2);
    whole.LoadPicture(file);
    ASSERT_TRUE(whole.HasPicture());
    EXPECT_EQ(whole.Point(0, 0), 0x0000FF);
    EXPECT_EQ(whole.Point(2, 1), 0xFF0000);
    Surface clipped(2, 1);
    clipped.LoadPicture(file);
    ASSERT_TRUE(clipped.HasPicture());
    EXPECT_EQ(clipped.Point(1, 0), 0x0000FF);
    Surface grown(1, 1);
    grown.autoSize = true;
    grown.LoadPicture(file);
    EXPECT_EQ(grown.Width(), 3);
    EXPECT_EQ(grown.Height(), 2);
}

// Whatever format the bytes of a .BMP file are in, the pixel cap holds for what it decodes
// to: an icon whose directory says 16 x 16 but whose embedded image is 2100 x 2100 (over
// the cap of 4,194,304 pixels), and the embedded PNG itself, are refused like unreadable
// files, by the game and by the checker's size reader.
TEST(SurfacePicture, ThePixelCapHoldsForWhatEveryFormatDecodesTo) {
    TempDir dir;
    Surface art(2100, 2100);
    art.backColor = 0x336699;
    ASSERT_TRUE(art.SaveImage(dir.str() + "/BIG.png"));
    std::string png = dir.read("BIG.png");
    auto le = [](std::string& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    std::string ico;
    le(ico, 0, 2);
    le(ico, 1, 2); // an icon
    le(ico, 1, 2); // one image
    ico += std::string("\x10\x10\0\0", 4);
    le(ico, 1, 2);
    le(ico, 32, 2);
    le(ico, uint32_t(png.size()), 4);
    le(ico, 22, 4);
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"ICON.BMP", ico + png}, {"PNG.BMP", png}}) {
        std::string file = dir.write(name, bytes);
        for (bool autoSize : {false, true}) {
            Surface s(16, 16);
            s.autoSize = autoSize;
            s.LoadPicture(file);
            EXPECT_FALSE(s.HasPicture()) << name << " " << autoSize;
            EXPECT_EQ(s.Width(), 16) << name;
        }
        int w = 0, h = 0;
        EXPECT_FALSE(ReadPictureSize(file, w, h)) << name;
    }
    // The same icon within the cap loads.
    Surface small(16, 16);
    small.autoSize = true;
    Surface tile(20, 10);
    tile.backColor = 0x336699;
    ASSERT_TRUE(tile.SaveImage(dir.str() + "/SMALL.png"));
    std::string smallPng = dir.read("SMALL.png");
    std::string smallIco = ico.substr(0, 14);
    le(smallIco, uint32_t(smallPng.size()), 4);
    le(smallIco, 22, 4);
    small.LoadPicture(dir.write("SMALLICON.BMP", smallIco + smallPng));
    ASSERT_TRUE(small.HasPicture());
    EXPECT_EQ(small.Width(), 20);
    EXPECT_EQ(small.Point(19, 9), 0x336699);
}
