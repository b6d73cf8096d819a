#include "../platform/AudioFixtures.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modENDING.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/screens/modLAYERS.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "tests/ConfigScope.h"
#include "tests/GameTest.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
constexpr uint32_t WHITE = 0xFFFFFF, RED = 0x0000FF, BLUE = 0xFF0000;
// Colours of the four tiles of the test's ending sheet.
constexpr uint32_t TILE[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};

struct Box {
    int left = 100000, top = 100000, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};
// Where pixels of exactly this colour are on the surface.
Box boxOf(const Surface& s, uint32_t colour) {
    Box b;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Point(x, y) == int64_t(colour)) {
                b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// A data folder with the ending's music, a logo and an ending sheet for character 5.
struct EndingTest : GameTest {
    ConfigScope config;
    TempDir data;
    NoMessageBoxes noBoxes;

    void SetUp() override {
        UseManualClock(); // its waits pass at once, to the millisecond
        for (int n : {4, 23})
            data.write("MUSIC/MUSIC" + ZeroPad(n, 2) + ".MID", audiofix::OneNoteMidi(0.2, 0.4));
        Surface logo(356, 72);
        logo.FillBox(0, 0, 355, 71, 0x00FF00);
        std::filesystem::create_directories(data.path / "CG");
        std::filesystem::create_directories(data.path / "PROJ");
        logo.SaveImage((data.path / "CG/LOGO.BMP").string());
        Surface sheet(800, 400);
        for (int n = 0; n < 4; ++n)
            sheet.FillBox(n % 2 * 400, n / 2 * 200, n % 2 * 400 + 399, n / 2 * 200 + 199, TILE[n]);
        sheet.SaveImage((data.path / "PROJ/END05.BMP").string());
        data.write("PROJVAVUZO2.TXT", "Test,PROJ,0,1024\r\n");
        gsDataPath = data.str();
        gsProject = "PROJ";
        SaveDataPath(data.str());
        ShownMainWindow();
        ClearKey();
        gnMode = MODE_COURSE;
    }
    void TearDown() override {
        ClearKey();
        ClearLayers();
        gnMode = MODE_TITLE;
    }
    void writeLines(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        data.write("PROJ/" + name, Cp932FromUtf8(text));
    }
    Surface& screen() { return frmMAIN->PIC(1).surface(); }
    // Plays character 5's ending made of these lines.
    void play(const std::vector<std::string>& lines) {
        writeLines("END05.TXT", lines);
        RunEnding(5, 23);
    }
};
} // namespace

TEST_F(EndingTest, ReadEndLinesKeepsEveryLineWithTextUntrimmed) {
    writeLines("END07.TXT", {"  CLS", "", "   ", "MSG A", "WAIT 1 "});
    writeLines("STAFF.TXT", {"LOGO"});
    std::vector<std::string> lines = {"old"};
    ReadEndLines(7, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"  CLS", "MSG A", "WAIT 1 "}));
    ReadEndLines(-1, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"LOGO"}));
    ReadEndLines(8, lines);
    EXPECT_TRUE(lines.empty());
}

TEST_F(EndingTest, MessagesLandOnTheirLineInTheirColour) {
    struct Case {
        std::vector<std::string> lines;
        std::string text; // the last line's text, printed
        uint32_t colour;
        int x, y;
    } cases[] = {
        {{"MSG THE END,RED"}, "THE END", RED, 60, 250},
        {{"MSG A,BLUE"}, "A", BLUE, 60, 250},
        {{"MSG A,GREEN"}, "A", WHITE, 60, 250},
        {{"MOVE 5", "MSG X"}, "X", WHITE, 60, 400},
        {{"MSG A", "MSG B", "CLS", "MSG C,RED"}, "C", RED, 60, 250},
        // Centred by the drawn width: a full-width character 20 pixels, a half-width one
        // 10, so (582 - 20 x 2) / 2 = 271 for two full-width letters, as by their count.
        {{"LOGO", "MSGEX ＡＢ"}, "ＡＢ", WHITE, 271, 190},
        {{"MSGEX ＡＢ,BLUE"}, "ＡＢ", BLUE, 271, 85},
        {{"MSGEX ＡＢ,RED"}, "ＡＢ", WHITE, 271, 85}, // MSGEX knows only blue
        {{"MSGEX AB"}, "AB", WHITE, 281, 85},
        {{"MSGEX KEYDUEL せいさく"}, "KEYDUEL せいさく", WHITE, 211, 85}, // 160 wide
    };
    for (const Case& c : cases) {
        play(c.lines);
        Surface want(582, 413);
        want.font = screen().font;
        want.currentX = c.x, want.currentY = c.y, want.foreColor = c.colour;
        want.Print(c.text);
        Box got = boxOf(screen(), c.colour), expected = boxOf(want, c.colour);
        std::string what = c.lines.back();
        ASSERT_FALSE(expected.empty()) << what;
        EXPECT_EQ(got.left, expected.left) << what;
        EXPECT_EQ(got.top, expected.top) << what;
        EXPECT_EQ(got.right, expected.right) << what;
        EXPECT_EQ(got.bottom, expected.bottom) << what;
        EXPECT_TRUE(frmMAIN->PIC(1).Visible());
        EXPECT_EQ(screen().Width(), 582);
        EXPECT_EQ(screen().Height(), 413);
        EXPECT_EQ(screen().font.size, FontPoints(15));
    }
}

TEST_F(EndingTest, PicAndLogoCopyFromTheSheet) {
    play({"PIC 3"});
    Surface& s = screen();
    EXPECT_EQ(s.Point(95, 10), TILE[3]);
    EXPECT_EQ(s.Point(494, 209), TILE[3]);
    EXPECT_EQ(s.Point(94, 10), 0);
    EXPECT_EQ(s.Point(495, 209), 0);
    EXPECT_EQ(s.Point(95, 210), 0);
    play({"PIC 2"});
    EXPECT_EQ(s.Point(200, 100), TILE[2]);
    // The character's logo is the sheet's corner, at ((582 - 356) / 2, (413 - 72) / 3).
    play({"LOGO"});
    EXPECT_EQ(s.Point(113, 114), TILE[0]);
    EXPECT_EQ(s.Point(468, 185), TILE[0]);
    EXPECT_EQ(s.Point(112, 114), 0);
    EXPECT_EQ(s.Point(113, 113), 0);
    EXPECT_EQ(s.Point(469, 185), 0);
    // The staff roll's logo is CG\LOGO.BMP.
    writeLines("STAFF.TXT", {"LOGO"});
    RunEnding(-1, 23);
    EXPECT_EQ(s.Point(113, 114), 0x00FF00);
    EXPECT_EQ(s.Point(468, 185), 0x00FF00);
    EXPECT_EQ(gsBackName, ""); // the battle reloads its background over the sheet
}

TEST_F(EndingTest, ClsClearsWithLeadingBlanksButNotInLowerCase) {
    play({"MSG A", "   CLS"});
    EXPECT_TRUE(boxOf(screen(), WHITE).empty());
    play({"MSG A", "cls", "MSG Cls", "MOVEX 3", "PIC x"});
    EXPECT_FALSE(boxOf(screen(), WHITE).empty());
    // Unknown words and bad numbers do nothing; PIC x is tile 0.
    EXPECT_EQ(screen().Point(95, 10), TILE[0]);
    play({"PIC 99999", "MOVE 70000", "MSG B,RED"});
    Box b = boxOf(screen(), RED);
    EXPECT_GE(b.top, 250);
    EXPECT_LT(b.top, 258);
}

TEST_F(EndingTest, MissingFilesPlayNothing) {
    play({"PIC 1"});
    std::filesystem::remove(data.path / "PROJ/END05.TXT");
    std::filesystem::remove(data.path / "PROJ/END05.BMP");
    RunEnding(5, 23);
    EXPECT_TRUE(boxOf(screen(), TILE[1]).empty());
    writeLines("END05.TXT", {"PIC 1"});
    RunEnding(5, 23);
    EXPECT_TRUE(boxOf(screen(), TILE[1]).empty()); // no sheet: nothing visible
    EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled());
}

// The whole ending: both files, the score, and the character's points raised and kept.
TEST_F(EndingTest, EndingShowsTheScoreAndRaisesThePointsToNinetyNine) {
    writeLines("END05.TXT", {"MSG A"});
    writeLines("STAFF.TXT", {"MSGEX B"});
    InputScript player;
    player.everyTick = [] { gnKeyCode = 13; }; // presses on for every WaitKey
    gnMaxChr = 32;
    gsChrUse = std::string(32, '1') + std::string(32, '0');
    gnSlotChr(0) = 5;
    gnScore(0) = 12345;
    gsChrPoints = std::string(10, '0') + "98" + std::string(116, '0');
    player.run([] {
        Ending(23);
        return 0;
    });
    EXPECT_EQ(Mid(gsChrPoints, 11, 2), "99");
    EXPECT_EQ(Len(gsChrPoints), 128u);
    // The reload of the settings keeps the scenario table's masks.
    EXPECT_EQ(gnMaxChr, 32);
    EXPECT_EQ(gsChrUse, std::string(32, '1') + std::string(32, '0'));
    EXPECT_TRUE(FileExists(PathJoin(GetWinDir(), "QUELVAVUZO2.TXT")));

    // The score screen, as it must look.
    Surface want(582, 413);
    want.font = screen().font;
    want.currentX = 191, want.currentY = 85, want.foreColor = BLUE;
    want.Print("ＹＯＵＲ　ＳＣＯＲＥ");
    want.currentX = 191, want.currentY = 120, want.foreColor = WHITE;
    want.Print("　　１２３４５Ｐｔｓ");
    int wrong = 0;
    for (int y = 0; y < 413; ++y)
        for (int x = 0; x < 582; ++x) wrong += screen().Point(x, y) != want.Point(x, y);
    EXPECT_EQ(wrong, 0);

    // At 99 the points stay; a new run of the program starts with them.
    player.run([] {
        Ending(23);
        return 0;
    });
    EXPECT_EQ(Mid(gsChrPoints, 11, 2), "99");
    EXPECT_EQ(GetExtraSetting("Points", "Characters"),
              std::string(10, '0') + "99" + std::string(116, '0'));
    gsChrPoints = std::string(128, '0');
    LoadStartup();
    EXPECT_EQ(Mid(gsChrPoints, 11, 2), "99");
    EXPECT_EQ(Mid(gsChrPoints, 1, 10), std::string(10, '0'));
}

TEST_F(EndingTest, KeptPointsThatAreNotDigitsAreIgnored) {
    for (std::string bad :
         {std::string("12"), "x" + std::string(127, '0'), std::string(129, '1')}) {
        SaveExtraSetting("Points", "Characters", bad);
        gsChrPoints = std::string(128, '0');
        LoadStartup();
        EXPECT_EQ(gsChrPoints, std::string(128, '0')) << bad;
    }
}
