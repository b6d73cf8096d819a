#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/script/modCompile.h"
#include "game/script/modSCRIPT.h"
#include "game/script/modSCRIPT_Scene.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "tests/GameTest.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr uint32_t BLACK = 0x000000;

// The scene statements on the real main window: each test compiles a few lines and runs them
// statement by statement, with a timer playing the player's keys.
struct SceneTest : GameTest {
    NoMessageBoxes noBoxes;
    InputScript script;
    tScript scr;
    int16_t nCount = 0;

    // The game as it starts (GameTest), at the title.
    static void reset() { gnMode = MODE_TITLE; }
    void SetUp() override {
        ShownMainWindow();
        reset();
    }
    void TearDown() override { reset(); }
    void compile(std::initializer_list<std::string> lines) {
        scr = tScript{};
        nCount = 0;
        for (const std::string& l : lines)
            CompileLine(l, nCount, scr.nLabel, scr.nCode, scr.sText, 0);
    }
    // Runs the statement at pc and returns where it leaves pc.
    int16_t exec(int16_t pc) {
        int16_t sp = 1;
        ExecScript(scr.nLabel, scr.nCode, scr.sText, pc, sp);
        return pc;
    }
    // Compiles the lines and runs each statement in turn, with the keys of the script.
    std::vector<int16_t> run(std::initializer_list<std::string> lines) {
        compile(lines);
        std::vector<int16_t> ends;
        script.run([&] {
            for (int16_t pc = 1; pc <= scr.nCode.UBound(); ++pc) {
                pc = exec(pc);
                ends.push_back(pc);
            }
            return 0;
        });
        return ends;
    }
    void at(double when, std::function<void()> step) { script.at(when, std::move(step)); }
};

PictureBox& pic(int n) {
    return frmMAIN->PIC(n);
}
// A black, hidden surface of the given size.
void blank(int n, int w, int h) {
    PictureBox& p = pic(n);
    p.SetVisible(false);
    p.SetBackColor(BLACK);
    p.ClearPicture();
    p.Move(0, 0, w, h);
    p.Cls();
}
// Rows of the surface that hold anything other than the back colour, inside the frame.
std::vector<int> inkRows(Surface& s) {
    std::vector<int> rows;
    for (int y = 4; y < s.Height() - 4; ++y)
        for (int x = 4; x < s.Width() - 4; ++x)
            if (s.Point(x, y) != int64_t(s.backColor)) {
                rows.push_back(y);
                break;
            }
    return rows;
}
std::vector<int64_t> pixels(Surface& s) {
    std::vector<int64_t> v;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) v.push_back(s.Point(x, y));
    return v;
}
} // namespace

TEST_F(SceneTest, MsgPrintsItsLinesSizePlusSixApartAndNeitherMovesNorShowsTheWindow) {
    struct Case {
        int size;
        int y[3];
    } cases[] = {{12, {6, 24, 42}}, {10, {6, 22, 38}}};
    for (const Case& c : cases) {
        // Where the first ink of a block glyph lies below a line printed at y = 6.
        blank(7, 320, 120);
        InitTextCell(pic(7), int16_t(c.size));
        pic(7).surface().currentX = 6;
        pic(7).surface().currentY = 6;
        pic(7).surface().Print("■");
        int inkOffset = inkRows(pic(7).surface()).front() - 6;
        for (int line = 0; line < 3; ++line) {
            blank(7, 320, 120);
            pic(7).Move(130, 290, 320, 120);
            std::string fields[3] = {"", "", ""};
            fields[line] = "■";
            std::string s = std::to_string(c.size);
            run({"msg 0," + s + "," + fields[0] + "," + fields[1] + "," + fields[2] + ",0"});
            auto rows = inkRows(pic(7).surface());
            ASSERT_FALSE(rows.empty()) << c.size << " line " << line;
            EXPECT_EQ(rows.front() - inkOffset, c.y[line]) << c.size << " line " << line;
            EXPECT_FALSE(pic(7).Visible());
            EXPECT_EQ(pic(7).Left(), 130);
            EXPECT_EQ(pic(7).Top(), 290);
        }
    }
}

TEST_F(SceneTest, StoredMessageReplacesTheStatementsOwnLines) {
    gsMsgStack(1, 0) = "X"; // entry 0 is never printed
    // Each pair draws the same window: the stored entry versus its lines written out.
    struct Case {
        std::string stored, written;
        int layer;
    } cases[] = {
        {"msg 0,10,ちがう,ちがう,ちがう,0,3", "msg 0,10,一行目,二行目,三行目,0,0", 7},
        {"chrmsg 2,ちがう,,ちがう,0,3", "chrmsg 2,一行目,二行目,三行目,0,0", 7},
        {"msg 0,10,一行目,二行目,三行目,0,0", "msg 0,10,一行目,二行目,三行目,0", 7},
    };
    for (const Case& c : cases) {
        blank(7, 320, 120);
        run({"chrmsgbox 0,10,260,80", "msgstack 3,一行目,二行目,三行目", "msgstack 0,X,X,X",
             c.stored});
        auto got = pixels(pic(c.layer).surface());
        blank(7, 320, 120);
        run({"chrmsgbox 0,10,260,80", c.written});
        EXPECT_EQ(got, pixels(pic(c.layer).surface())) << c.stored;
    }
    EXPECT_EQ(gsMsgStack(2, 3), "二行目");
}

TEST_F(SceneTest, ChrmsgPlacesTheWindowBesideTheSpeaker) {
    struct Case {
        int16_t who, lrflg;
        bool visible;
        int left, top;
    } cases[] = {
        {0, 0, false, 77, 88}, {1, 0, true, 20, 60},  {1, 1, true, 300, 60}, {1, 2, true, 77, 88},
        {2, 1, true, 20, 60},  {3, 0, true, 300, 60}, {7, 1, true, 20, 60},
    };
    for (const Case& c : cases) {
        blank(7, 32, 32);
        pic(7).Move(77, 88, 32, 32);
        pic(7).SetVisible(true);
        gnLRFLG = c.lrflg;
        auto ends =
            run({"chrmsgbox 0,12,250,70", "chrmsg " + std::to_string(c.who) + ",あ,い,う,0"});
        EXPECT_EQ(gnTalkLayer, 7);
        EXPECT_EQ(ends, (std::vector<int16_t>{5, 12}));
        EXPECT_EQ(pic(7).Visible(), c.visible) << c.who << "/" << c.lrflg;
        EXPECT_EQ(pic(7).Left(), c.left) << c.who << "/" << c.lrflg;
        EXPECT_EQ(pic(7).Top(), c.top) << c.who << "/" << c.lrflg;
        if (c.who != 0) {
            EXPECT_EQ(pic(7).Width(), 250);
            EXPECT_EQ(pic(7).Height(), 70);
            EXPECT_FALSE(inkRows(pic(7).surface()).empty());
        }
    }
}

TEST_F(SceneTest, MsgboxPlacesAnEmptyCellOrHidesIt) {
    blank(7, 32, 32);
    pic(7).surface().FillBox(0, 0, 31, 31, 0x00FF00);
    run({"msgbox 0,40,50,200,90,1"});
    EXPECT_TRUE(pic(7).Visible());
    EXPECT_EQ(pic(7).Left(), 40);
    EXPECT_EQ(pic(7).Top(), 50);
    EXPECT_EQ(pic(7).Width(), 200);
    EXPECT_EQ(pic(7).Height(), 90);
    EXPECT_EQ(pic(7).surface().Point(100, 45), int64_t(BLACK)); // cleared
    EXPECT_EQ(pic(7).surface().Point(1, 1), 0xFFFFFF);          // framed
    auto ends = run({"msgbox 0,0,0,0,0,0"});
    EXPECT_EQ(ends, std::vector<int16_t>{7});
    EXPECT_FALSE(pic(7).Visible());
    EXPECT_EQ(pic(7).Left(), 40);
}

TEST_F(SceneTest, SelectShowsThePromptAndChoicesAndJumpsToTheChosenLabel) {
    std::vector<std::string> captions;
    bool fourthShown = true;
    blank(7, 32, 32);
    at(0.1, [] { gnKeyCode = 13; }); // the line before the choice is read
    at(0.4, [&] {
        for (int i = 0; i <= 2; ++i)
            if (frmMAIN->lblPIC(i).Visible()) captions.push_back(frmMAIN->lblPIC(i).Caption());
        fourthShown = frmMAIN->lblPIC(3).Visible();
        EXPECT_EQ(pic(0).Left(), 16);
        EXPECT_EQ(pic(0).Top(), 148); // below the line spoken before the choice
        EXPECT_EQ(pic(0).Width(), 320);
        // The message window of either side stays clear of the menu.
        PictureBox& said = pic(7);
        EXPECT_TRUE(said.Visible());
        EXPECT_LE(said.Top() + said.Height(), pic(0).Top());
        gnMouseIndex = 2;
    });
    at(0.6, [] { gnKeyCode = 13; });
    auto ends = run(
        {"advmsgbox 0,0,どうしよう……,,", "select どうする？,たたかう,にげる,,1,2,0,0", "no", "no"});
    EXPECT_EQ(captions, (std::vector<std::string>{"どうする？", "たたかう", "にげる"}));
    EXPECT_FALSE(fourthShown);
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(ends[1], scr.nLabel(2)); // after the line, the select: cell 6 holds label 2
    EXPECT_EQ(gnKeyCode, 0);           // the Enter that chose is used up
    EXPECT_FALSE(pic(0).Visible());
}

TEST_F(SceneTest, SelectCancelsOnlyWithACancelLabel) {
    // Cancel label 0: the right click is ignored and Enter then takes the first choice.
    at(0.2, [] { gnMouseButton = 2; });
    at(0.5, [] { gnKeyCode = 13; });
    auto ends = run({"select ,はい,いいえ,,1,2,0,0", "no", "no", "no"});
    EXPECT_EQ(ends[0], scr.nLabel(1));
    // Cancel label 3: the right click jumps there.
    at(0.2, [] { gnMouseButton = 2; });
    ends = run({"select ,はい,いいえ,,1,2,0,3", "no", "no", "no"});
    EXPECT_EQ(ends[0], scr.nLabel(3));
}

TEST_F(SceneTest, SelectRoutesABlankChoiceGapByTheChosenLine) {
    at(0.2, [] { gnMouseIndex = 2; });
    at(0.4, [] { gnKeyCode = 13; });
    auto ends = run({"select ,上,,下,1,2,3,0", "no", "no", "no"});
    EXPECT_EQ(ends[0], scr.nLabel(3));
}

TEST_F(SceneTest, SelectMakesNoJumpWhenTheProgramCloses) {
    at(0.2, [] { gnMode = MODE_END; });
    compile({"select ,はい,いいえ,,1,2,0,0", "no", "no"});
    int16_t pc = script.run([&] { return exec(1); });
    EXPECT_EQ(pc, 9);
}

namespace {
// Colours of the composed scene.
constexpr uint32_t BACK = 0x404040, LEFTC = 0x0000FF, OTHER = 0x00FFFF, RIGHTC = 0xFF0000,
                   OVER = 0x00FF00;
// A sprite sheet in PIC(n) with its mask in PIC(n + 1): the rectangle is drawn, the rest clear.
void sprite(int n, int x1, int y1, int x2, int y2, uint32_t colour) {
    Surface& s = pic(n).surface();
    Surface& m = pic(n + 1).surface();
    s.FillBox(x1, y1, x2, y2, colour);
    m.FillBox(x1, y1, x2, y2, BLACK);
}
void sheet(int n) {
    for (int k : {n, n + 1}) {
        blank(k, 1000, 2000);
        pic(k).surface().FillBox(0, 0, 999, 1999, k == n ? BLACK : 0xFFFFFF);
    }
}
} // namespace

TEST_F(SceneTest, AdvchrsetComposesBackgroundCharactersAndOverlay) {
    // Background slot 2, left character slot 6 (frame 1 of the top row), right character slot
    // 7 (frame 0 of the second row), overlay slot 12 over the middle, work slot 3, shown in 1.
    auto setup = [] {
        blank(111, 480, 240);
        pic(111).surface().FillBox(0, 0, 479, 239, BACK);
        sheet(107);
        sprite(107, 0, 0, 159, 219, OTHER); // frame 0 of the left character: not chosen
        sprite(107, 160, 0, 319, 219, LEFTC);
        sheet(109);
        sprite(109, 0, 220, 159, 439, RIGHTC);
        sprite(109, 0, 0, 159, 219, OTHER); // the top row belongs to the left side
        sheet(115);
        sprite(115, 100, 0, 380, 239, OVER);
        blank(112, 480, 240);
        blank(5, 480, 240);
    };
    auto at = [](int x, int y) { return pic(5).surface().Point(x, y); };
    struct Case {
        std::string line;
        int64_t leftOnly, leftOverlap, middle, rightOverlap, rightOnly;
    } cases[] = {
        {"advchrset 1,-1,0,-1,0,2,-1,3", BACK, BACK, BACK, BACK, BACK},
        {"advchrset 1,6,1,7,0,2,12,3", LEFTC, OVER, OVER, RIGHTC, RIGHTC},
        {"advchrset 0,6,1,7,0,2,12,3", LEFTC, LEFTC, OVER, OVER, RIGHTC},
        {"advchrset 0,6,1,-1,0,2,-1,3", LEFTC, LEFTC, BACK, BACK, BACK},
    };
    for (const Case& c : cases) {
        setup();
        auto ends = run({c.line});
        EXPECT_EQ(ends, std::vector<int16_t>{9});
        EXPECT_EQ(at(50, 100), c.leftOnly) << c.line;
        EXPECT_EQ(at(150, 100), c.leftOverlap) << c.line;
        EXPECT_EQ(at(240, 100), c.middle) << c.line;
        EXPECT_EQ(at(330, 100), c.rightOverlap) << c.line;
        EXPECT_EQ(at(420, 100), c.rightOnly) << c.line;
        EXPECT_EQ(at(10, 100), int64_t(BACK)) << c.line; // left of both characters
        EXPECT_EQ(at(50, 239), c.leftOnly) << c.line;    // frames stretched to 240 rows
    }
}

TEST_F(SceneTest, AdvmsgboxAlwaysWaitsForAKeyAndHidesWithHideOne) {
    UseManualClock();
    for (int hide : {0, 1}) {
        blank(7, 32, 32);
        bool shownWhileWaiting = false;
        at(0.3, [&] {
            shownWhileWaiting = pic(7).Visible();
            gnKeyCode = 13;
        });
        double start = SteadySeconds();
        auto ends = run({"advmsgbox 1," + std::to_string(hide) + ",こんにちは,,"});
        // Until the key, and with hide 1 the box's fade of 0.05 s.
        EXPECT_NEAR(SteadySeconds() - start, hide == 1 ? 0.35 : 0.3, 0.02) << hide;
        EXPECT_EQ(ends, std::vector<int16_t>{6});
        EXPECT_TRUE(shownWhileWaiting) << hide;
        EXPECT_EQ(pic(7).Visible(), hide == 0) << hide;
        EXPECT_EQ(pic(7).Left(), 300);
        EXPECT_EQ(pic(7).Top(), 60);
        EXPECT_EQ(pic(7).Width(), 260);
        EXPECT_EQ(pic(7).Height(), 80);
        EXPECT_EQ(gnKeyCode, 0);
    }
}

TEST_F(SceneTest, GloadLoadsPictureAndMaskAndKeepsTheOldPictureWhenMissing) {
    TempDir data;
    Surface p(50, 40), m(50, 40);
    p.FillBox(0, 0, 49, 39, 0x123456);
    m.FillBox(0, 0, 49, 39, 0x00FF00);
    std::filesystem::create_directories(data.path / "PROJ");
    p.SaveImage((data.path / "PROJ/CG0005.BMP").string());
    m.SaveImage((data.path / "PROJ/CG0005M.BMP").string());
    gsDataPath = data.str();
    gsProject = "PROJ";
    sheet(107);
    auto ends = run({"gload 6,5,1,1"});
    EXPECT_EQ(ends, std::vector<int16_t>{5});
    EXPECT_EQ(pic(107).surface().Point(10, 10), 0x123456);
    EXPECT_EQ(pic(108).surface().Point(10, 10), 0x00FF00);
    EXPECT_EQ(pic(107).surface().Point(989, 1010), 0x123456); // the mirrored copy below
    run({"gload 6,9,0,1"});
    EXPECT_EQ(pic(107).surface().Point(10, 10), 0x123456);
    EXPECT_EQ(pic(108).surface().Point(10, 10), 0x00FF00);
}

TEST_F(SceneTest, GputAndChrputDrawIntoTheirSlots) {
    blank(111, 480, 240);
    pic(111).surface().FillBox(0, 0, 99, 99, 0x0000FF);
    blank(112, 480, 240);
    run({"gput 0,0,100,100,2,10,10,200,50,3,0"});
    EXPECT_EQ(pic(112).surface().Point(205, 55), 0x0000FF); // stretched
    EXPECT_EQ(pic(112).surface().Point(215, 30), int64_t(BLACK));

    // Sprite pattern 1 of battle slot 1 is cell 0, taken from the mirrored half of its sheet.
    sheet(105);
    sprite(105, 900, 1000, 999, 1099, 0x00FF00);
    gnSlotPattern(1, 1) = 0;
    blank(112, 480, 240);
    gnLRFLG = 1; // whose 0 is the script's own side, here slot 1
    run({"chrput 1,0,0,0,100,100,3"});
    EXPECT_EQ(pic(112).surface().Point(420, 50), 0x00FF00);
}

TEST_F(SceneTest, OutOfRangeSlotsEntriesPatternsAndSidesAreSubscriptErrors) {
    for (const char* line : {"msg 26,10,a,b,c,0,0", "msgstack 10,a,b,c", "msg 0,10,a,b,c,0,10",
                             "chrput 101,0,0,0,10,10,3", "chrput 1,5,0,0,10,10,3",
                             "advchrset 1,-1,0,-1,0,30,-1,3", "gload -1,1,0,0"}) {
        compile({line});
        try {
            exec(1);
            ADD_FAILURE() << line << " raised nothing";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, ERR_SUBSCRIPT) << line;
        }
    }
}
