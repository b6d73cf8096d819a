/*
 * Checks the character select from its drawing helpers up to the whole screen. The first tests
 * draw panels and cards and read back pixels; the next feed event strings through gsInputQue to
 * GetSelectKey, which turns them into MoveSelect actions on the cursor globals. ChrSelectScreen
 * then runs Main_ChrSelect with a script that performs one queued action per timer tick, and
 * checks which slots were written. Cursors are positions in gnUseChr and gnUseSkill, not character
 * or skill numbers. Those lists, the layers and the key settings are shared globals, so the
 * fixtures set them up and put the lists back.
 */
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/screens/TYPE_CHRSELECT.h"
#include "game/script/modMENU.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {
namespace fs = std::filesystem;

void setList(VbArray<int16_t>& list, std::initializer_list<int16_t> values) {
    // The upper bound is inclusive, so four values give the indexes 0..3.
    list.ReDim(0, int(values.size()) - 1);
    int i = 0;
    for (int16_t v : values) list(i++) = v;
}

// One kind per player, in the form GetSelectKey takes.
VbArray<int16_t> kindsOf(int16_t p1, int16_t p2) {
    VbArray<int16_t> k(0, 1);
    k(0) = p1;
    k(1) = p2;
    return k;
}

// Pixels of a layer inside a rectangle that pass a colour test.
template <typename F> int countPixels(int16_t layer, int x1, int y1, int x2, int y2, F test) {
    Surface& s = frmMAIN->PIC(layer).surface();
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            // The signed 64-bit type lets a negative result mean "no pixel" without clashing with
            // a colour; such points are not counted.
            int64_t c = s.Point(x, y);
            if (c >= 0 && test(uint32_t(c))) ++n;
        }
    return n;
}
// Colours are laid out 0xBBGGRR, with red in the lowest byte, so 0xFF0000 is blue.
int red(uint32_t c) {
    return int(c & 0xFF);
}
int green(uint32_t c) {
    return int((c >> 8) & 0xFF);
}
int blue(uint32_t c) {
    return int((c >> 16) & 0xFF);
}
// Limits instead of an exact value, so near shades count too. The panel colour 0xFF8080 passes
// neither this test nor isWhite, because its red and green are 128.
bool isBlue(uint32_t c) {
    return blue(c) > 160 && red(c) < 80 && green(c) < 80;
}
bool isWhite(uint32_t c) {
    return blue(c) > 160 && red(c) > 160 && green(c) > 160;
}
bool isRed(uint32_t c) {
    return red(c) > 160 && blue(c) < 80 && green(c) < 80;
}

// The window with its layers, small lists of usable characters and skills, and a clean
// selection state. Any message box fails the test.
struct ChrSelect : GameTest {
    NoMessageBoxes noBoxes;
    tFrmMAIN* m = nullptr;
    VbArray<int16_t> savedChr, savedSkill;

    void SetUp() override {
        m = &ShownMainWindow();
        savedChr = gnUseChr;
        savedSkill = gnUseSkill;
        // The values have gaps, so a position mistaken for a number shows: skill position 2 is
        // skill 4.
        setList(gnUseChr, {0, 3, 6, 7});
        setList(gnUseSkill, {0, 2, 4, 5, 7});
        // Player 1 listens to key set 2, the cursor keys, and player 2 to set 1, the letter keys.
        gtSetting.nKey(0) = 2;
        gtSetting.nKey(1) = 1;
        TYPE_CHRSELECT_Reset();
        // The chosen variant lives in gnSlotVar, apart from the gnSel arrays, and is zeroed along
        // with them.
        for (int p = 0; p <= 1; ++p) gnSlotVar(p) = 0;
        ClearKey();
    }
    void TearDown() override {
        // The tests shrink or even empty these shared lists, so the saved contents go back for
        // later tests.
        gnUseChr = savedChr;
        gnUseSkill = savedSkill;
        ClearKey();
        ClearLayers(); // the black, empty layers other tests start from
    }
};

// ---------------------------------------------------------------- panels and card

// The card sheet painted with one colour per card and a marker on each card's corner.
uint32_t cardColour(int c) {
    // Each card gets its own colour without a carry between the bytes: card 47 gives 0xCCBDAE,
    // still different from the white corner marker.
    return uint32_t(0x103050 + 0x040302 * c);
}
void paintSheet() {
    Surface& sheet = frmMAIN->PIC(101).surface();
    // Six columns of 160 and eight rows of 220 give 960 by 1760, room for 48 cards.
    frmMAIN->PIC(101).Move(0, 0, 960, 1760);
    for (int c = 0; c < 48; ++c) {
        // Card 13 is column 1, row 2, so its corner lies at (160, 440).
        int x = 160 * (c % 6), y = 220 * (c / 6);
        sheet.FillBox(x, y, x + 159, y + 219, cardColour(c));
        sheet.PSet(x, y, 0xFFFFFF);
    }
}

TEST_F(ChrSelect, CardIsTheCharactersCellOfTheSheet) {
    paintSheet();
    SetSelectPanel(true);
    struct Case {
        int16_t player, chr;
    } cases[] = {{0, 6}, {1, 5}, {0, 0}, {1, 13}, {0, 47}};
    for (auto c : cases) {
        // The character goes by its number here, and the card appears on layer 1 for player 1 and
        // 11 for player 2.
        PutChrCard(c.player, c.chr, 0);
        Surface& card = m->PIC(10 * c.player + 1).surface();
        EXPECT_EQ(card.Point(0, 0), 0xFFFFFF) << c.chr; // the cell's corner lands on (0, 0)
        EXPECT_EQ(card.Point(80, 110), cardColour(c.chr)) << c.chr;
        EXPECT_EQ(card.Point(159, 219), cardColour(c.chr)) << c.chr;
    }
    // Character 6 opens the second row, character 5 ends the first one at x 800.
    Surface& sheet = m->PIC(101).surface();
    EXPECT_EQ(sheet.Point(0, 220), 0xFFFFFF);
    EXPECT_EQ(sheet.Point(1, 221), cardColour(6));
    EXPECT_EQ(sheet.Point(801, 1), cardColour(5));
    m->PIC(101).Cls();
}

TEST_F(ChrSelect, InfoBoxPrintsOneStarPerAbilityPoint) {
    gsRosterName(3) = "テスト";
    // No stars, a few and many: the first row proves that zero prints none, the other two are
    // compared by how far they reach.
    gnRosterAbl(3, 0) = 0;
    gnRosterAbl(3, 1) = 2;
    gnRosterAbl(3, 2) = 6;
    InitSkillNames();
    SetSelectPanel(true);
    PutChrCard(1, 3, 4);
    // Player 2's info box: layer 5 plus 10.
    const int16_t info = 15;
    auto starsIn = [&](int row) {
        // Rows are 12 pixels high from y 30, so row 2 covers 54..65. Labels stand left of x 34 and
        // stars from there on.
        return countPixels(info, 34, 30 + 12 * row, 157, 41 + 12 * row, isBlue);
    };
    // Scans column by column and keeps the last one with blue in it, or -1 if the row has none.
    auto rightmostStar = [&](int row) {
        int right = -1;
        for (int x = 34; x <= 157; ++x)
            if (countPixels(info, x, 30 + 12 * row, x, 41 + 12 * row, isBlue) > 0) right = x;
        return right;
    };
    EXPECT_EQ(starsIn(0), 0); // POW 0: the label alone
    EXPECT_GT(starsIn(1), 0);
    EXPECT_GT(rightmostStar(2), rightmostStar(1) + 30); // six stars reach farther than two
    for (int row = 0; row <= 2; ++row)
        EXPECT_GT(countPixels(info, 5, 30 + 12 * row, 33, 41 + 12 * row, isWhite), 0) << row;
    // The double white frame, on black.
    Surface& s = m->PIC(info).surface();
    EXPECT_EQ(s.Point(1, 50), 0xFFFFFF);
    EXPECT_EQ(s.Point(158, 98), 0xFFFFFF);
    EXPECT_EQ(s.Point(80, 10), 0x000000);
    // Name and skill are printed inside their cells; an empty name leaves its cell blank.
    auto textPixels = [](int16_t layer) { return countPixels(layer, 5, 4, 106, 16, isWhite); };
    EXPECT_GT(textPixels(14), 0);
    EXPECT_GT(textPixels(18), 0);
    // Printing again with an empty name must also wipe the old one, otherwise its pixels would
    // still be counted.
    gsRosterName(3) = "";
    PutChrCard(1, 3, 4);
    EXPECT_EQ(textPixels(14), 0);
}

TEST_F(ChrSelect, PanelsLieSideBySide380PixelsApart) {
    SetSelectPanel(true);
    // Positions for player 1. Player 2 has the same layout on layers 11 to 19, 380 pixels to the
    // right.
    struct Place {
        int16_t layer;
        int left, top, width, height;
    } places[] = {{1, 20, 10, 160, 220}, {2, 20, 240, 24, 20},   {4, 44, 240, 112, 20},
                  {3, 156, 240, 24, 20}, {5, 20, 260, 160, 100}, {6, 20, 360, 24, 20},
                  {8, 44, 360, 112, 20}, {7, 156, 360, 24, 20},  {9, 80, 380, 40, 20}};
    for (int p = 0; p <= 1; ++p)
        for (auto pl : places) {
            PictureBox& pic = m->PIC(10 * p + pl.layer);
            EXPECT_EQ(pic.Left(), 380 * p + pl.left) << p << "/" << pl.layer;
            EXPECT_EQ(pic.Top(), pl.top) << p << "/" << pl.layer;
            EXPECT_EQ(pic.Width(), pl.width) << p << "/" << pl.layer;
            EXPECT_EQ(pic.Height(), pl.height) << p << "/" << pl.layer;
            EXPECT_TRUE(pic.Visible()) << p << "/" << pl.layer;
        }
    // The four arrow layers of each player: 2 and 3 for the character, 6 and 7 for the skill, and
    // the same plus 10.
    for (int16_t arrow : {2, 3, 6, 7, 12, 13, 16, 17})
        EXPECT_GT(countPixels(arrow, 4, 4, 20, 16, isRed), 0) << arrow;
    EXPECT_EQ(m->PIC(9).BackColor(), 0xFF0000u);
    EXPECT_GT(countPixels(9, 4, 4, 36, 16, isWhite), 0);
    EXPECT_EQ(m->PIC(15).BackColor(), 0x000000u);
    EXPECT_EQ(m->PIC(4).BackColor(), 0xFF8080u);

    // Called without arguments it hides the panels again.
    SetSelectPanel();
    for (int n = 1; n <= 19; ++n)
        if (n != 10) {
            EXPECT_FALSE(m->PIC(n).Visible()) << n;
        }
}

TEST_F(ChrSelect, KeepLeavesOtherLayersAndItsAbsenceEmptiesEvenTheMenuBox) {
    std::string logo = PathJoin(KEYDUEL_DEMO_DIR, "CG\\LOGO.BMP");
    ASSERT_TRUE(DemoFolderWritten());
    // Gives each layer a black background, a green square and visibility, so that moving, clearing
    // or hiding it leaves a trace. Layer 20 also gets a picture.
    auto fill = [&] {
        for (int16_t n : {0, 10, 20}) {
            PictureBox& pic = m->PIC(n);
            pic.Move(0, 0, 40, 40);
            pic.SetBackColor(0x000000);
            pic.Cls();
            pic.surface().FillBox(0, 0, 9, 9, 0x00FF00);
            pic.SetVisible(true);
        }
        m->PIC(20).LoadPicture(logo);
    };
    fill();
    // The second argument asks to keep the other layers: the panels appear while 0, 10 and 20 stay
    // as filled.
    SetSelectPanel(true, true);
    for (int16_t n : {0, 10}) {
        EXPECT_TRUE(m->PIC(n).Visible()) << n;
        EXPECT_EQ(m->PIC(n).surface().Point(5, 5), 0x00FF00) << n;
        EXPECT_EQ(m->PIC(n).BackColor(), 0x000000u) << n;
    }
    EXPECT_TRUE(m->PIC(20).surface().HasPicture());
    EXPECT_TRUE(m->PIC(1).Visible());

    SetSelectPanel(std::nullopt);
    for (int16_t n : {0, 10, 20}) {
        PictureBox& pic = m->PIC(n);
        EXPECT_FALSE(pic.Visible()) << n;
        EXPECT_FALSE(pic.surface().HasPicture()) << n;
        // The green square has given way to the panel colour, so the layer was repainted and not
        // just hidden.
        EXPECT_EQ(pic.surface().Point(5, 5), 0xFF8080) << n;
    }
}

// ---------------------------------------------------------------- cursors and keys

TEST_F(ChrSelect, ActionsWrapAroundBothLists) {
    // Actions 1 to 4 are up, left, down and right, 5 decides and 7 changes the variant; 0 and 6
    // change nothing. Up and down move the skill, left and right the character.
    struct Case {
        int16_t action, chr, skill, variant;
        int16_t wantChr, wantSkill, wantVariant, wantDecided;
    } cases[] = {
        {2, 0, 0, 0, 3, 0, 0, 0}, // "＜" on the first character: the last one
        {4, 3, 0, 0, 0, 0, 0, 0}, // "＞" on the last: the first
        {4, 1, 0, 0, 2, 0, 0, 0},  {2, 2, 0, 0, 1, 0, 0, 0},
        {3, 0, 4, 0, 0, 0, 0, 0}, // "↓" on the last skill: the first
        {1, 0, 0, 0, 0, 4, 0, 0}, // "↑" on the first: the last
        {3, 0, 1, 0, 0, 2, 0, 0},  {7, 0, 0, 0, 0, 0, 1, 0},
        {7, 0, 0, 1, 0, 0, 2, 0},  {7, 0, 0, 2, 0, 0, 0, 0}, // the variant goes round 0, 1, 2
        {5, 1, 1, 1, 1, 1, 1, -1}, {6, 1, 2, 1, 1, 2, 1, 0},
        {0, 1, 2, 1, 1, 2, 1, 0},
    };
    for (auto c : cases) {
        int16_t decided = 0, chr = c.chr, skill = c.skill, variant = c.variant;
        // The last two arguments are the highest list positions, not the lengths: 3 for four
        // characters, 4 for five skills.
        MoveSelect(decided, chr, variant, skill, c.action, 3, 4);
        EXPECT_EQ(chr, c.wantChr) << "action " << c.action;
        EXPECT_EQ(skill, c.wantSkill) << "action " << c.action;
        EXPECT_EQ(variant, c.wantVariant) << "action " << c.action;
        EXPECT_EQ(decided, c.wantDecided) << "action " << c.action;
    }
}

TEST_F(ChrSelect, EachPlayerListensToTheKeySetOfTheOptions) {
    // The queue is a string of three-character events: K with a hexadecimal key code, or M with a
    // two-digit layer number. K25 is the left cursor key, M03 a click on player 1's right arrow.
    // Per call each player carries out one action, the last one meant for them, so in "K25K27K28"
    // only the down key acts. Done becomes 1 when no taking-part player is left undecided.
    struct Case {
        const char* what;
        int16_t key0, key1;
        std::string queue;
        int16_t chr0, skill0, var0, dec0, chr1, skill1, var1, dec1, done;
    } cases[] = {
        {"cursor left on set 2", 2, 1, "K25", 3, 0, 0, 0, 0, 0, 0, 0, 0},
        {"F on set 1", 2, 1, "K46", 0, 0, 0, 0, 3, 0, 0, 0, 0},
        {"last of one set counts", 2, 1, "K25K27K28", 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"last of one set counts (2)", 2, 1, "K27K25", 3, 0, 0, 0, 0, 0, 0, 0, 0},
        {"different sets, different players", 2, 1, "K27K48K42", 1, 0, 0, 0, 0, 1, 0, 0, 0},
        {"unused keypad set", 2, 1, "K66K68K65K60", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"player 2's panel unused", 2, 1, "M13M17M11M19", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"player 1's panel", 2, 1, "M03", 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"player 2's panel on set 3", 2, 3, "M12", 0, 0, 0, 0, 3, 0, 0, 0, 0},
        {"card and G cycle the variant", 2, 0, "M01K65", 0, 0, 1, 0, 0, 0, 1, 0, 0},
        {"keypad set", 1, 0, "K64K62", 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"cancel keys do nothing", 2, 0, "K1BK6E", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"X and Delete do nothing", 1, 0, "K58K2E", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a cancel key undoes the move before it", 2, 1, "K27K1B", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"unknown events", 2, 1, "M99K41M05M10K0AM2", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"one decides", 2, 1, "K0D", 0, 0, 0, -1, 0, 0, 0, 0, 0},
        {"both decide", 2, 1, "K20K5A", 0, 0, 0, -1, 0, 0, 0, -1, 1},
        {"decide, then move: the move counts", 2, 1, "K0DK25", 3, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a key set out of range", 9, -1, "K25K46", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        // Each row starts from position 0 with nobody decided, so the expected numbers are the
        // effect of one call alone.
        TYPE_CHRSELECT_Reset();
        gnSlotVar(0) = gnSlotVar(1) = 0;
        gtSetting.nKey(0) = c.key0;
        gtSetting.nKey(1) = c.key1;
        gsInputQue = c.queue;
        int16_t done = GetSelectKey(kindsOf(KIND_HUMAN, KIND_HUMAN), 3, 4);
        EXPECT_EQ(done, c.done) << c.what;
        EXPECT_EQ(gnSelChrIdx(0), c.chr0) << c.what;
        EXPECT_EQ(gnSelSkillIdx(0), c.skill0) << c.what;
        EXPECT_EQ(gnSlotVar(0), c.var0) << c.what;
        EXPECT_EQ(gnSelDecided(0), c.dec0) << c.what;
        EXPECT_EQ(gnSelChrIdx(1), c.chr1) << c.what;
        EXPECT_EQ(gnSelSkillIdx(1), c.skill1) << c.what;
        EXPECT_EQ(gnSlotVar(1), c.var1) << c.what;
        EXPECT_EQ(gnSelDecided(1), c.dec1) << c.what;
        // The whole queue is used up, including events nobody listens to and the cut-off "M2" at
        // the end of one row.
        EXPECT_EQ(gsInputQue, "") << c.what;
    }
}

TEST_F(ChrSelect, DecidedPlayersAndOtherKindsIgnoreTheKeys) {
    auto kinds = kindsOf(KIND_HUMAN, KIND_COURSE);
    gsInputQue = "K0D";
    EXPECT_EQ(GetSelectKey(kinds, 3, 4), 1); // the course's player never holds it up
    // One key for each player's set: the first must fail because player 1 has decided, the second
    // because player 2 is not human.
    gsInputQue = "K27K48";
    EXPECT_EQ(GetSelectKey(kinds, 3, 4), 1);
    EXPECT_EQ(gnSelChrIdx(0), 0); // decided: no more moves
    EXPECT_EQ(gnSelChrIdx(1), 0); // course-assigned: takes no part
    EXPECT_EQ(gnSelDecided(1), 0);
}

TEST_F(ChrSelect, AutomaticPlayersPickAtOnceAndRepeatWithinTheSecond) {
    auto kinds = kindsOf(KIND_AUTO, KIND_AUTO);
    std::set<int> seenChr;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(GetSelectKey(kinds, 31, 4), 1);
        for (int p = 0; p <= 1; ++p) {
            EXPECT_EQ(gnSelDecided(p), -1);
            EXPECT_GE(gnSelChrIdx(p), 0);
            EXPECT_LE(gnSelChrIdx(p), 31);
            EXPECT_GE(gnSelSkillIdx(p), 0);
            EXPECT_LE(gnSelSkillIdx(p), 4);
        }
        // Both positions are at most 31, so multiplying one by 100 gives each pair its own number.
        seenChr.insert(gnSelChrIdx(0) * 100 + gnSelChrIdx(1));
    }
    // The same second draws the same picks, unless the second turned meanwhile.
    EXPECT_LE(seenChr.size(), 2u);
    // An automatic player beside a human one does not decide for the human.
    TYPE_CHRSELECT_Reset();
    EXPECT_EQ(GetSelectKey(kindsOf(KIND_HUMAN, KIND_AUTO), 31, 4), 0);
    EXPECT_EQ(gnSelDecided(0), 0);
}

// ---------------------------------------------------------------- the whole screen

// A data folder with three characters of the demo data; character 1 has a variant C file
// and character 2 a variant B file, each with its own name.
struct ChrSelectScreen : ChrSelect {
    TempDir data;
    InputScript script;
    std::deque<std::function<void()>> acts; // one per timer tick once the panels are up
    bool panelSeen = false;

    void SetUp() override {
        // The base goes first: it sets the window pointer and the four-entry character list, which
        // is replaced further down by one that fits three characters.
        ChrSelect::SetUp();
        fs::path demo = KEYDUEL_DEMO_DIR;
        ASSERT_TRUE(DemoFolderWritten());
        for (const char* f : {"WAV/SE0003.WAV", "MUSIC/MUSIC03.MID", "DUEL/SELCHR.BMP",
                              "DUEL/CHR00.TXT", "DUEL/CHR01.TXT", "DUEL/CHR02.TXT"})
            data.write(f, readFile(demo / f));
        // The variants differ from their base file in the name alone, so the loaded name tells
        // which file was used.
        data.write("DUEL/CHR01C.TXT", renamed("DUEL/CHR01.TXT", "ガンマ"));
        data.write("DUEL/CHR02B.TXT", renamed("DUEL/CHR02.TXT", "ベータ"));
        gsDataPath = data.str();
        gsProject = "DUEL";
        gnMaxChr = 3;
        gnStage = 0;
        gsChrPoints = std::string(128, '0');
        LoadPicInit();
        LoadChrRoster();
        InitSkillNames();
        setList(gnUseChr, {0, 1, 2});
        // In this mode player 1 is chosen by hand and the course supplies player 2.
        gnMode = MODE_COURSE;
        gnSubMode = SUBMODE_1P;
        for (int p = 0; p <= 1; ++p) {
            // No valid choice is -7, so a slot that still holds it was not written.
            gnSlotChr(p) = -7;
            gnSlotAbl(p, 3) = -7;
            gsChrText(p, 0) = "";
        }
        script.everyTick = [this] {
            // Actions wait until player 1's card is visible, because input sent earlier would not
            // meet the select loop.
            if (!m->PIC(1).Visible()) return;
            panelSeen = true;
            if (acts.empty()) return;
            auto act = acts.front();
            // Taken off the queue before it runs, one per tick. An empty queue after run therefore
            // shows that the screen stayed open until the last action.
            acts.pop_front();
            act();
        };
    }
    void TearDown() override {
        gnMode = MODE_COURSE;
        gnSubMode = 0;
        gnMaxChr = 1;
        ChrSelect::TearDown();
    }
    static std::string readFile(const fs::path& p) {
        // Binary mode keeps the line ends and the CP932 bytes as they are.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file with its name line (the one after "[名前]") replaced.
    std::string renamed(const std::string& rel, const std::string& name) {
        // Edited as UTF-8 to match the literals here, then turned back into CP932. The text must
        // contain the name header, since the replacement starts right behind it and runs to the
        // next line end.
        std::string text = Utf8FromCp932(data.read(rel));
        std::string head = "[名前]\r\n";
        size_t at = text.find(head) + head.size();
        text.replace(at, text.find("\r\n", at) - at, name);
        return Cp932FromUtf8(text);
    }
    void key(const std::string& name) {
        // Press and release are two entries and so fall on different ticks.
        acts.push_back([this, name] { SendHostKey(m->form, name, true); });
        acts.push_back([this, name] { SendHostKey(m->form, name, false); });
    }
    void clickAt(int x, int y) {
        acts.push_back([this, x, y] { SendHostMouse(m->form, HM_DOWN, x, y); });
        acts.push_back([this, x, y] { SendHostMouse(m->form, HM_UP, x, y); });
    }
    void run() {
        // Main_ChrSelect returns only when the selection is over, while the script's ticks feed it
        // input from inside.
        script.run([] {
            Main_ChrSelect();
            return 0;
        });
    }
};

TEST_F(ChrSelectScreen, KeysOfTheWindowPickCharacterVariantAndSkill) {
    key("Left"); // wraps to character 2
    // From position 2 the second press reaches position 1, which is also character 1 in this list.
    key("Left");
    key("Down");
    key("Down");
    key("Down");
    // Three steps down and one up leave skill position 2, which holds skill 4.
    key("Up");
    key("G");
    key("G");
    key("Esc"); // nothing on this screen
    key("Return");
    run();
    EXPECT_TRUE(panelSeen);
    EXPECT_TRUE(acts.empty());
    EXPECT_EQ(gnSlotChr(0), 1);
    EXPECT_EQ(gnSlotVar(0), 2);
    EXPECT_EQ(gnSlotAbl(0, 3), 4);        // the third usable skill
    EXPECT_EQ(gsChrText(0, 0), "ガンマ"); // variant C was loaded
    EXPECT_EQ(gnSlotChr(1), 0);           // the course's player: the first character
    EXPECT_EQ(gnSlotAbl(1, 3), 0);
    EXPECT_FALSE(m->tmrMUSIC.Enabled());
    EXPECT_EQ(gsInputQue, "");
}

TEST_F(ChrSelectScreen, MousePicksOnPlayerOnesPanel) {
    // Window coordinates at the middle of layer 3, which spans x 156..179 and y 240..259.
    clickAt(168, 250); // "＞"
    clickAt(168, 250);
    clickAt(168, 370);                             // "↓"
    for (int i = 0; i < 4; ++i) clickAt(100, 120); // the card: variants 1, 2, 0, 1
    // The same arrow shifted by the 380 pixels between the panels: 168+380=548.
    clickAt(548, 250);                             // player 2's "＞": not in play
    clickAt(100, 390);                             // "決定"
    run();
    EXPECT_TRUE(acts.empty());
    EXPECT_EQ(gnSlotChr(0), 2);
    EXPECT_EQ(gnSlotVar(0), 1);
    // One step down gives skill position 1, which holds skill 2.
    EXPECT_EQ(gnSlotAbl(0, 3), 2);
    EXPECT_EQ(gsChrText(0, 0), "ベータ");
    EXPECT_EQ(gnSlotChr(1), 0);
    EXPECT_FALSE(m->PIC(11).Visible()); // the course's player has no panel
}

TEST_F(ChrSelectScreen, ClosingTheWindowWritesNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> keysBefore;
        int16_t decided;
    } cases[] = {{"while choosing", {"Right"}, 0},
                 {"right after deciding", {"Right", "Return"}, -1}};
    for (auto& c : cases) {
        // The previous case left MODE_END behind, which would end the screen at once.
        gnMode = MODE_COURSE;
        for (auto& k : c.keysBefore) key(k);
        // Stands in for the closing of the window. It runs a tick after the last key's release, so
        // in the second case the choice is already decided but not yet written to the slots.
        acts.push_back([] { gnMode = MODE_END; });
        run();
        EXPECT_TRUE(acts.empty()) << c.what;
        // The cursor did move. It reads 1 in the second case too, so the screen starts from a
        // cleared selection; otherwise "Right" would have reached 2.
        EXPECT_EQ(gnSelChrIdx(0), 1) << c.what;
        EXPECT_EQ(gnSelDecided(0), c.decided) << c.what;
        EXPECT_EQ(gnSlotChr(0), -7) << c.what;
        EXPECT_EQ(gnSlotChr(1), -7) << c.what;
        EXPECT_EQ(gnSlotAbl(0, 3), -7) << c.what;
        EXPECT_EQ(gsChrText(0, 0), "") << c.what;
        EXPECT_FALSE(m->tmrMUSIC.Enabled()) << c.what;
    }
}

TEST_F(ChrSelectScreen, DemoPicksBothAtRandomInOnePassWithoutPanels) {
    gnSubMode = MODE_DEMO;
    bool anyPanel = false;
    // Replaces the fixture's hook, which waits for a panel that never comes here, by one that only
    // watches for panels.
    script.everyTick = [&] {
        for (int n = 1; n <= 19; ++n) anyPanel = anyPanel || (n != 10 && m->PIC(n).Visible());
    };
    gsInputQue = "";
    // With the clock under the test's control, the time measured is that of the screen's own
    // waits, 0.8 seconds together, and not of the machine's speed.
    UseManualClock();
    ToWholeSecond();
    double t0 = SteadySeconds();
    run();
    EXPECT_NEAR(SteadySeconds() - t0, 0.3 + 0.5, 0.05); // its two waits, none for keys
    EXPECT_FALSE(anyPanel);
    for (int p = 0; p <= 1; ++p) {
        EXPECT_EQ(gnSelDecided(p), -1);
        // The slots hold the numbers found at the drawn positions, not the positions themselves.
        EXPECT_EQ(gnSlotChr(p), gnUseChr(gnSelChrIdx(p)));
        EXPECT_EQ(gnSlotAbl(p, 3), gnUseSkill(gnSelSkillIdx(p)));
    }
    EXPECT_EQ(gsChrText(0, 0), ""); // the demo loads its fighters itself
}

// A table that leaves no usable character: the select ends at once and writes nothing.
TEST_F(ChrSelectScreen, NoUsableCharacterEndsWithoutWriting) {
    // An upper bound below the lower one makes the list empty; TearDown brings back the saved one.
    gnUseChr.ReDim(0, -1);
    run();
    EXPECT_EQ(gnSlotChr(0), -7);
    EXPECT_EQ(gnSlotAbl(0, 3), -7);
    // The mode is untouched, so the screen ended by itself and not through a closed window.
    EXPECT_EQ(gnMode, MODE_COURSE);
}
} // namespace
