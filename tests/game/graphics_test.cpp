/*
 * Checks the picture layers of the main window, from finding and loading picture files to cutting
 * cells out of sheets, copying between layers, printing text and building or clearing the layers.
 * Most pixel tests paint each pixel with a colour computed from its own coordinates, so a wrong
 * pixel reveals where it came from. The fixture shows the window before each test, and the tests
 * then work directly on its layers and on globals such as gsDataPath and gnSubMode. Tests that
 * change the sub mode or data path put them back at the end, because later tests share them.
 */
#include "common/modCOMMON.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Forms.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/MainWindow.h"
#include <gtest/gtest.h>

namespace {
// Packs a position into one colour: x in bits 0 to 9, y in bits 10 to 19, and bit 20 set. The set
// bit keeps code(0, 0) at 0x100000, distinct from black, and no code reaches white. Both
// coordinates must stay below 1024 or they spill into each other.
uint32_t code(int x, int y) {
    return uint32_t(x) | (uint32_t(y) << 10) | 0x100000u;
}

// Hands out a reference to the layer's own surface, so tests may take it once and read later loads
// and drawings through it.
Surface& layer(int n) {
    return frmMAIN->PIC(n).surface();
}

// A character sheet and its mask as files: the 200 x 100 cell of code 123 (corner 300, 200)
// holds a sprite whose colours tell every pixel apart; black outside it.
bool inSprite(int x, int y) {
    // The remainder test punches diagonal holes into the sprite: (310, 215) sums to 525, a
    // multiple of 7, and stays black. The holes make the shape irregular, so a shifted or wrongly
    // mirrored copy does not match by chance.
    return x >= 310 && x < 470 && y >= 210 && y < 290 && (x + y) % 7;
}
// Saves CH01.BMP and its mask CH01M.BMP. The mask is black where the sprite covers the target and
// white where the target must show through, so both files have to use the same inSprite test.
void writeSheetFiles(const TempDir& dir) {
    Surface sheet(1000, 1000), mask(1000, 1000);
    sheet.FillBox(0, 0, 999, 999, 0);
    mask.FillBox(0, 0, 999, 999, 0xFFFFFF);
    for (int y = 200; y < 300; ++y)
        for (int x = 300; x < 500; ++x)
            if (inSprite(x, y)) {
                sheet.PSet(x, y, code(x, y));
                mask.PSet(x, y, 0);
            }
    sheet.SaveImage(dir.str() + "/CH01.BMP");
    mask.SaveImage(dir.str() + "/CH01M.BMP");
}

// Gives a target a known background: a pixel still holding its own code was not drawn on. It walks
// the surface's current size, so the layer must be sized first.
void fillCodes(Surface& s) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.PSet(x, y, code(x, y));
}

struct Graphics : GameTest {
    void SetUp() override { ShownMainWindow(); }
};
} // namespace

// The files hold a single letter, so the search is judged by names and not by picture content. The
// extension asked for does not matter: C.XYZ still finds C.GIF.
TEST_F(Graphics, FindPicFileTriesBmpThenGifThenJpg) {
    TempDir dir;
    for (const char* f : {"A.JPG", "B.BMP", "B.GIF", "C.GIF", "C.JPG"}) dir.write(f, "x");
    std::string d = dir.str();
    struct Case {
        // The result keeps the spelling of the base name asked for and gets an upper-case
        // extension, which is why a.bmp yields a.JPG although the file is A.JPG.
        const char *name, *found;
    } cases[] = {
        {"A.BMP", "A.JPG"}, {"B.JPG", "B.BMP"}, {"C.BMP", "C.GIF"},
        {"D.BMP", ""},      {"a.bmp", "a.JPG"}, {"C.XYZ", "C.GIF"},
    };
    for (const Case& c : cases) {
        // An empty expectation must stay an empty string; joining it to the folder would give the
        // folder's path instead.
        std::string want = *c.found ? PathJoin(d, c.found) : "";
        EXPECT_EQ(FindPicFile(PathJoin(d, c.name)), want) << c.name;
    }
    EXPECT_EQ(FindPicFile(""), "");
}

TEST_F(Graphics, LoadSheetMirrorsIntoTheLowerHalfAndKeepsThePictureWithoutAFile) {
    TempDir dir;
    writeSheetFiles(dir);
    LoadSheet(*frmMAIN, 103, PathJoin(dir.str(), "CH01.BMP"), true);
    Surface& s = layer(103);
    ASSERT_EQ(s.Width(), 1000);
    ASSERT_EQ(s.Height(), 2000);
    // Row 200 lies in the cell above the sprite and must be black, 250 crosses the middle, and 289
    // is the sprite's last row.
    for (int y : {200, 250, 289})
        for (int x = 0; x < 1000; ++x) {
            ASSERT_EQ(s.Point(x, y), inSprite(x, y) ? code(x, y) : 0) << x << "," << y;
            // The lower half holds the picture flipped left to right, 1000 rows down: column 600
            // there shows column 399 of the file.
            ASSERT_EQ(s.Point(x, 1000 + y), s.Point(999 - x, y)) << x << "," << y;
        }
    LoadSheet(*frmMAIN, 103, PathJoin(dir.str(), "NONE.BMP"), true);
    EXPECT_TRUE(s.HasPicture());
    EXPECT_EQ(s.Point(320, 1250), s.Point(679, 250));
}

// The rows follow the code's digits: hundreds pick the cell's shape, tens the source row and units
// the column, in steps of 100. Code 123 is a 200 x 100 cell at (300, 200). On side 1 the source is
// mirrored, 1000 - 300 - 200 = 500, and 1000 lower. The place is mirrored in a width of 480: x 200
// first steps back to 100 for the wide cell, then becomes 480 - 200 - 100 = 180.
TEST_F(Graphics, GetCellRectPlacesCellsAndMirrorsTheRightSide) {
    struct Case {
        int16_t code, side, x, y, w, h;
        int16_t wantX, wantY, srcX, srcY, srcW1, srcH1;
    } cases[] = {
        {5, 0, 50, 120, 100, 100, 50, 120, 500, 0, 99, 99},
        {123, 0, 200, 50, 200, 100, 100, 50, 300, 200, 199, 99},
        {123, 1, 200, 50, 200, 100, 180, 50, 500, 1200, 199, 99},
        {250, 0, 0, 300, 100, 200, 0, 200, 0, 500, 99, 199},
        {399, 1, 150, 150, 200, 200, 230, 50, -100, 1900, 199, 199},
        {400, 0, 10, 20, 100, 100, 10, 20, 0, 0, 7, 8},            // no such cell: size untouched
        {150, 0, -32768, 0, 200, 100, -32768, 0, 0, 500, 199, 99}, // an overflowing step is skipped
        {0, 1, 32767, 0, 100, 100, 32767, 0, 900, 1000, 99, 99},
    };
    for (const Case& c : cases) {
        // The odd starting sizes 7 and 8 show whether the call wrote them, which the row for code
        // 400 depends on.
        int16_t x = c.x, y = c.y, w = c.w, h = c.h, sx = 0, sy = 0, sw1 = 7, sh1 = 8;
        GetCellRect(c.code, x, y, w, h, sx, sy, sw1, sh1, c.side);
        EXPECT_EQ(std::vector<int>({x, y, sx, sy, sw1, sh1, w, h}),
                  std::vector<int>({c.wantX, c.wantY, c.srcX, c.srcY, c.srcW1, c.srcH1, c.w, c.h}))
            << "code " << c.code << " side " << c.side;
    }
}

TEST_F(Graphics, PutCellDrawsTheMaskedCellOfEachSideOntoTheTarget) {
    TempDir dir;
    writeSheetFiles(dir);
    for (int side = 0; side <= 1; ++side) {
        LoadSheet(*frmMAIN, gnLayer(4 + side), PathJoin(dir.str(), "CH01.BMP"), true);
        // The mask belongs in the layer numbered one above its sheet, for either side.
        LoadSheet(*frmMAIN, int16_t(gnLayer(4 + side) + 1), PathJoin(dir.str(), "CH01M.BMP"), true);
        gnSlotPattern(side, 1) = 123;
    }
    gnSlotPattern(0, 2) = 999;
    int16_t work = gnLayer(3);
    frmMAIN->PIC(work).Move(50, 70, 480, 240);
    Surface& t = layer(work);

    for (int side = 0; side <= 1; ++side) {
        fillCodes(t);
        // PutCell moves x and y through its parameters, so they are set afresh for each side; the
        // pixel loop below then uses the moved values.
        int16_t x = 200, y = 50, w = 200, h = 100;
        PutCell(*frmMAIN, 1, int16_t(side), x, y, w, h, work);
        EXPECT_EQ(x, side == 0 ? 100 : 180);
        EXPECT_EQ(y, 50);
        for (int ty = 0; ty < 240; ++ty)
            for (int tx = 0; tx < 480; ++tx) {
                int i = tx - x, j = ty - y;
                bool inCell = i >= 0 && i < 200 && j >= 0 && j < 100;
                // Side 1 reads the mirrored half from column 500, and 999 - (500 + i) is 499 - i
                // in the file. The sheet row is ty + 150, so a sprite colour cannot equal the
                // background code of the pixel it covers.
                int ox = side == 0 ? 300 + i : 499 - i, oy = 200 + j; // the sheet file's pixel
                bool on = inCell && inSprite(ox, oy);
                ASSERT_EQ(t.Point(tx, ty), on ? code(ox, oy) : code(tx, ty))
                    << "side " << side << " at " << tx << "," << ty;
            }
    }
    // Drawn larger, every cell pixel is repeated.
    fillCodes(t);
    int16_t x = 0, y = 0, w = 200, h = 200;
    // The source size comes from the code and the drawn size from w and h, so sheet pixel (321,
    // 212) fills columns 42 and 43 of rows 24 and 25.
    gnSlotPattern(0, 3) = 23; // a 100 x 100 cell at (300, 200), drawn twice as large
    PutCell(*frmMAIN, 3, 0, x, y, w, h, work);
    EXPECT_EQ(t.Point(2 * (321 - 300), 2 * (212 - 200)), code(321, 212));
    EXPECT_EQ(t.Point(2 * (321 - 300) + 1, 2 * (212 - 200) + 1), code(321, 212));
    // A code that names no cell draws nothing.
    fillCodes(t);
    x = 10, y = 10, w = 100, h = 100;
    PutCell(*frmMAIN, 2, 0, x, y, w, h, work);
    EXPECT_EQ(t.Point(10, 10), code(10, 10));
    EXPECT_EQ(t.Point(109, 109), code(109, 109));
}

TEST_F(Graphics, PicBltCopiesStretchesMasksAndOtherModesOnlyRefresh) {
    Surface& src = layer(8);
    // Sizing comes before fillCodes, which covers just the size the surface has at that moment.
    frmMAIN->PIC(8).Move(0, 0, 40, 20);
    frmMAIN->PIC(9).Move(0, 0, 40, 20);
    fillCodes(src);
    layer(9).FillBox(0, 0, 39, 19, 0); // mask: black everywhere but column 0
    layer(9).Line(0, 0, 0, 19, 0xFFFFFF);
    Surface& dst = layer(10);
    frmMAIN->PIC(10).Move(0, 0, 40, 20);

    dst.Cls();
    PicBlt(*frmMAIN, 0, 0, 10, 10, 8, 5, 5, 20, 20, 10, 0);
    EXPECT_EQ(dst.Point(5, 5), code(0, 0));
    // At double size, target (24, 19) reads source ((24 - 5) / 2, (19 - 5) / 2) = (9, 7). The copy
    // reaches past the layer's last row, 19, and is cut off there.
    EXPECT_EQ(dst.Point(24, 19), code(9, 7));
    EXPECT_EQ(dst.Point(4, 5), 0);

    dst.Cls();
    dst.FillBox(0, 0, 39, 19, 0x00FF00);
    PicBlt(*frmMAIN, 0, 0, 3, 3, 8, 0, 0, 3, 3, 10, 1);
    // Where the mask is white the target survives the AND, and the source is XORed onto it:
    // 0x00FF00 with 0x100000 gives 0x10FF00. Sheets are black there, which makes the XOR change
    // nothing.
    EXPECT_EQ(dst.Point(0, 0), (0x00FF00 & 0xFFFFFF) ^ code(0, 0)); // kept, then XORed
    EXPECT_EQ(dst.Point(1, 1), code(1, 1));                         // masked: the sprite
    EXPECT_EQ(dst.Point(3, 0), 0x00FF00);

    dst.Cls();
    // Cls leaves the layer without a bitmap, so finding none after mode 2 proves that nothing was
    // drawn.
    PicBlt(*frmMAIN, 0, 0, 10, 10, 8, 0, 0, 10, 10, 10, 2);
    EXPECT_FALSE(dst.Allocated());
}

// The battle field (every frame of the demo's battles is copied there) carries the address.
TEST_F(Graphics, PicBltOntoTheBattleFieldCarriesTheWebAddressOnlyDuringTheIdleDemo) {
    const int16_t field = gnLayer(1);
    ASSERT_EQ(field, 5);
    frmMAIN->PIC(field).Move(0, 0, 582, 413);
    frmMAIN->PIC(2).Move(0, 0, 582, 413);
    // The source is blank, so blue or white found on the target must have been added by PicBlt
    // itself.
    layer(2).Cls();
    // Reports whether blue and white occur, then the leftmost and topmost blue pixel; 9999 stands
    // for no blue at all.
    auto blueAndWhite = [](Surface& s) {
        int blue = 0, white = 0, left = 9999, top = 9999;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) {
                int64_t p = s.Point(x, y);
                if (p == 0xFF0000) ++blue, left = std::min(left, x), top = std::min(top, y);
                if (p == 0xFFFFFF) ++white;
            }
        return std::vector<int>{blue > 0, white > 0, left, top};
    };
    for (int16_t sub : {0, 1010}) {
        gnSubMode = sub;
        layer(field).Cls();
        PicBlt(*frmMAIN, 0, 0, 582, 413, 2, 0, 0, 582, 413, field, 0);
        auto seen = blueAndWhite(layer(field));
        if (sub == 0) {
            EXPECT_EQ(seen, (std::vector<int>{0, 0, 9999, 9999}));
        } else {
            EXPECT_TRUE(seen[0] && seen[1]);
            EXPECT_GE(seen[2], 112);
            EXPECT_LE(seen[2], 116);
            EXPECT_GE(seen[3], 125);
            EXPECT_EQ(layer(field).font.size, FontPoints(12));
        }
    }
    // Other targets never carry it: the composition buffer, the menu layer PIC(1).
    for (int16_t other : {gnLayer(3), int16_t(1)}) {
        // gnSubMode is still 1010 from the loop above, so here the target alone decides.
        layer(other).Cls();
        PicBlt(*frmMAIN, 0, 0, 32, 32, 2, 0, 0, 32, 32, other, 0);
        EXPECT_FALSE(blueAndWhite(layer(other))[0]) << other;
    }
    gnSubMode = 0;
}

TEST_F(Graphics, SetBackLoadsANameOnceIntoTheBackgroundLayer) {
    TempDir dir;
    auto picture = [&](const char* name, uint32_t colour) {
        Surface s(480, 240);
        s.FillBox(0, 0, 479, 239, colour);
        ASSERT_TRUE(s.SaveImage(dir.str() + "/PROJ/" + name));
    };
    std::filesystem::create_directories(dir.path / "PROJ");
    picture("BACK.BMP", 0x0000FF);
    picture("OTHER.JPG", 0x00FF00);
    gsDataPath = dir.str();
    gsProject = "PROJ";
    // Forgets the loaded name, since SetBack skips a name equal to the current one.
    gsBackName = "";
    PictureBox& back = frmMAIN->PIC(gnLayer(2));
    back.Move(0, 0, 32, 32);

    SetBack("BACK.BMP");
    EXPECT_EQ(gsBackName, "BACK.BMP");
    EXPECT_EQ(std::vector<int>({back.Left(), back.Top(), back.Width(), back.Height()}),
              std::vector<int>({50, 70, 480, 240}));
    EXPECT_EQ(back.surface().Point(479, 239), 0x0000FF);

    picture("BACK.BMP", 0xFF0000); // a reload would show blue
    SetBack("BACK.BMP");
    SetBack("");
    EXPECT_EQ(back.surface().Point(0, 0), 0x0000FF);

    SetBack("OTHER.BMP"); // found as its JPG
    int64_t green = back.surface().Point(5, 5);
    // JPEG is lossy, so the green is checked within a margin, channel by channel with red in the
    // low byte.
    EXPECT_TRUE((green & 0xFF) < 16 && ((green >> 8) & 0xFF) > 240 && (green >> 16) < 16) << green;
    SetBack("back.bmp"); // names compare exactly; the file is found whatever its case
    EXPECT_EQ(back.surface().Point(0, 0), 0xFF0000);
    SetBack("NONE.BMP");
    // Unlike LoadSheet, SetBack drops the old picture when no file is found.
    EXPECT_FALSE(back.surface().HasPicture());
    gsDataPath = "";
    gsProject = "";
}

// The expected sizes are size x twips per pixel / 15, cut down to a whole number: 12 x 12 / 15 =
// 9.6 gives 9.
TEST_F(Graphics, FontSizesFollowTheScreenResolution) {
    struct Case {
        int16_t size;
        int tpp;
        int16_t points;
    } cases[] = {{12, 15, 12}, {12, 12, 9}, {10, 15, 10}, {10, 12, 8}, {16, 15, 16}};
    for (const Case& c : cases) EXPECT_EQ(FontPoints(c.size, c.tpp), c.points) << c.size;

    Surface& win = frmMAIN->form.surface();
    win.foreColor = 0x123456;
    win.currentX = 7;
    win.font.name = "Other";
    // Layer -1 means the window itself. Changing its font must leave the colour and print position
    // alone.
    SetFont(-1, 12);
    EXPECT_EQ(win.font.name, "ＭＳ ゴシック");
    EXPECT_EQ(win.font.size, FontPoints(12, TwipsPerPixelX()));
    EXPECT_EQ(win.foreColor, 0x123456u);
    EXPECT_EQ(win.currentX, 7);
    SetFont(6, 16);
    EXPECT_EQ(frmMAIN->PIC(6).GetFont().size, FontPoints(16));
    EXPECT_EQ(layer(6).font.size, FontPoints(16));
}

TEST_F(Graphics, InitTextCellFramesA100By30LayerAndPlacesTheTextAt6And4) {
    PictureBox& cell = frmMAIN->PIC(6);
    cell.Move(0, 0, 100, 30);
    cell.SetBackColor(0x000000);
    cell.surface().FillBox(0, 0, 99, 29, 0x0000FF); // an old drawing, gone afterwards
    cell.SetForeColor(0xFF);
    InitTextCell(cell);
    Surface& s = cell.surface();
    EXPECT_EQ(cell.ForeColor(), 0xFFFFFFu);
    EXPECT_EQ(s.font.size, FontPoints(10));
    EXPECT_EQ(s.currentX, 6);
    EXPECT_EQ(s.currentY, 4);
    // Tells whether a point lies on the one-pixel outline from (a, a) to (x2, y2). Two nested
    // outlines make the frame, leaving row 0 and column 0 in the background colour.
    auto onOutline = [](int x, int y, int a, int x2, int y2) {
        bool inside = x >= a && x <= x2 && y >= a && y <= y2;
        return inside && (x == a || x == x2 || y == a || y == y2);
    };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            bool white = onOutline(x, y, 1, 99, 29) || onOutline(x, y, 2, 98, 28);
            ASSERT_EQ(s.Point(x, y), white ? 0xFFFFFF : 0x000000) << x << "," << y;
        }
    s.Print("A");
    int top = 99, left = 99;
    // The scan stays inside the frame, whose white would otherwise count as ink of the letter.
    for (int y = 4; y < 26; ++y)
        for (int x = 4; x < 96; ++x)
            if (s.Point(x, y) == 0xFFFFFF) top = std::min(top, y), left = std::min(left, x);
    EXPECT_GE(left, 6);
    EXPECT_LE(left, 8);
    EXPECT_GE(top, 4);
    EXPECT_LE(top, 8);
}

TEST_F(Graphics, PrintOutlinedPutsFourWhitePrintsUnderTheColouredOne) {
    PictureBox& pic = frmMAIN->PIC(7);
    pic.Move(0, 0, 120, 40);
    pic.SetBackColor(0x000000);
    pic.Cls();
    SetFont(7, 12);
    PrintOutlined("Ab字", 20, 10, 0x0000FF, 7);
    // Where the text alone inks, on its own.
    Surface glyphs(120, 40);
    glyphs.font = pic.surface().font;
    glyphs.foreColor = 0xFFFFFF;
    glyphs.currentX = 20;
    glyphs.currentY = 10;
    glyphs.Print("Ab字");
    auto ink = [&](int x, int y) { return glyphs.Point(x, y) == 0xFFFFFF; };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            // The coloured print comes last and wins where both ink. White shows beside the text
            // left, right, above and below, but not at a merely diagonal neighbour.
            int64_t want = ink(x, y) ? 0x0000FF
                           : ink(x - 1, y) || ink(x + 1, y) || ink(x, y - 1) || ink(x, y + 1)
                               ? 0xFFFFFF
                               : 0x000000;
            ASSERT_EQ(pic.surface().Point(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(pic.ForeColor(), 0x0000FFu);

    Surface& win = frmMAIN->form.surface();
    win.Cls();
    PrintOutlined("W", 30, 30, 0xFF0000, -1);
    int blue = 0, white = 0;
    for (int y = 28; y < 60; ++y)
        for (int x = 28; x < 50; ++x) {
            blue += win.Point(x, y) == 0xFF0000;
            white += win.Point(x, y) == 0xFFFFFF;
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);
    win.Cls();
}

TEST_F(Graphics, CreateLayersMakesEveryLayerAndTheMenuRows) {
    // Drops bitmaps left from earlier drawing, so one found after CreateLayers would have been
    // made by it.
    for (int n = 103; n <= 130; ++n) frmMAIN->PIC(n).Cls();
    CreateLayers();
    const int16_t roles[26] = {7,   5,   111, 112, 103, 105, 107, 109, 104, 106, 108, 110, 115,
                               116, 117, 118, 119, 121, 123, 125, 127, 129, 130, 0,   0,   0};
    for (int i = 0; i <= 25; ++i) EXPECT_EQ(gnLayer(i), roles[i]) << i;
    EXPECT_THROW(gnLayer(26), RuntimeError);
    for (int n = 1; n <= 130; ++n) {
        bool made = (n >= 1 && n <= 20) || n >= 101;
        ASSERT_EQ(frmMAIN->PIC.Exists(n), made) << n;
        if (!made) continue;
        PictureBox& p = frmMAIN->PIC(n);
        EXPECT_FALSE(p.Visible()) << n;
        // These layers are 2000 high, twice a sheet file's 1000 rows, to hold the mirrored half
        // too.
        bool sheet = (n >= 103 && n <= 110) || n >= 115;
        if (sheet) {
            EXPECT_EQ(p.Width(), 1000) << n;
            EXPECT_EQ(p.Height(), 2000) << n;
        } else if (n <= 20 || (n >= 112 && n <= 114)) {
            EXPECT_EQ(std::vector<int>({p.Left(), p.Top(), p.Width(), p.Height()}),
                      std::vector<int>({0, 0, 32, 32}))
                << n;
        }
        // Creating, sizing and loading pictures draws nothing: no bitmap is made.
        if (n >= 103) {
            EXPECT_FALSE(p.surface().Allocated()) << n;
        }
    }
    EXPECT_EQ(std::vector<int>({frmMAIN->PIC(101).Width(), frmMAIN->PIC(101).Height(),
                                frmMAIN->PIC(102).Width(), frmMAIN->PIC(102).Height()}),
              std::vector<int>({960, 1760, 800, 720}));
    for (int i = 0; i <= 9; ++i) {
        Label& row = frmMAIN->lblPIC(i);
        EXPECT_EQ(std::vector<int>({row.Left(), row.Top(), row.Width(), row.Height()}),
                  std::vector<int>({8, 25 * i + 8, 403, 25}))
            << i;
        EXPECT_EQ(row.BackColor(), 0x000000u);
        EXPECT_EQ(row.ForeColor(), 0xFFFFFFu);
        EXPECT_EQ(row.GetFont().size, FontPoints(12));
    }
    EXPECT_FALSE(frmMAIN->lblPIC.Exists(10));
}

TEST_F(Graphics, ClearLayersEmptiesTheScreenLayersAndKeepsTheSheets) {
    TempDir dir;
    Surface art(4, 4);
    art.FillBox(0, 0, 3, 3, 0x00FF00);
    art.SaveImage(dir.str() + "/ART.BMP");
    frmMAIN->PIC(101).LoadPicture(PathJoin(dir.str(), "ART.BMP"));
    for (int n = 0; n <= 20; ++n) {
        PictureBox& p = frmMAIN->PIC(n);
        p.LoadPicture(PathJoin(dir.str(), "ART.BMP"));
        // Each layer gets both a loaded picture and a drawn pixel, because clearing has to remove
        // the two.
        p.surface().PSet(1, 1, 0xFF);
        p.SetVisible(true);
    }
    ClearLayers();
    for (int n = 0; n <= 20; ++n) {
        PictureBox& p = frmMAIN->PIC(n);
        EXPECT_FALSE(p.Visible()) << n;
        EXPECT_FALSE(p.surface().HasPicture()) << n;
        EXPECT_FALSE(p.surface().Allocated()) << n;
        EXPECT_EQ(p.surface().Point(1, 1), 0x000000) << n;
    }
    EXPECT_TRUE(frmMAIN->PIC(101).surface().HasPicture());
    // A colour argument becomes the background of the cleared layers; the last call returns them
    // to the default black for the tests that follow.
    ClearLayers(0xFF8080);
    EXPECT_EQ(frmMAIN->PIC(20).BackColor(), 0xFF8080u);
    EXPECT_EQ(frmMAIN->PIC(20).surface().Point(0, 0), 0xFF8080);
    ClearLayers();
}
