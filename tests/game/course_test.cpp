#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "RomajiTypist.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmDEBUG.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modLAYERS.h"
#include "game/script/TYPE_STORY.h"
#include "game/script/modMENU.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modROMAJI.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "tests/ConfigScope.h"
#include "tests/GameTest.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The course's lookup on a project of eight characters, skills 0..4.
struct StageChr : GameTest {
    void SetUp() override {
        gtSetting.n1P(1) = 0;
        gnIsChallenge = VB_FALSE;
        gsChrUse = std::string(8, '1') + std::string(56, '0');
        gnUseChr.ReDim(0, 7);
        for (int i = 0; i <= 7; ++i) gnUseChr(i) = int16_t(i);
        gnUseSkill.ReDim(0, 4);
        for (int i = 0; i <= 4; ++i) gnUseSkill(i) = int16_t(i);
        gsChrRival(0) = "7";
        gnSlotChr(0) = 0;
        gnTotalWin(1) = 0;
        gtFlgData.nFlg.Erase();
        gnRivalFlg = VB_TRUE;
    }
    void TearDown() override {
        gnIsChallenge = VB_FALSE;
        gtSetting.n1P(1) = 0;
        gnRivalFlg = VB_FALSE;
    }
    struct Pick {
        int16_t chr = -1, variant = -1, skill = -1;
    };
    Pick pick(int16_t stage) {
        Pick p;
        GetStageChr(stage, p.chr, p.variant, p.skill);
        return p;
    }
    // Every opponent that 400 draws of a stage produce.
    std::set<int> drawn(int16_t stage) {
        std::set<int> seen;
        Randomize(-1234);
        for (int i = 0; i < 400; ++i) seen.insert(pick(stage).chr);
        return seen;
    }
};
} // namespace

TEST_F(StageChr, FixedStagesFightTheirCharactersInOrder) {
    gsCourseStages(0) = "08????09????10????11????12????16????";
    gsChrUse = std::string(20, '1') + std::string(44, '0');
    int16_t want[] = {8, 9, 10, 11};
    std::set<int> skills;
    for (int16_t st = 1; st <= 4; ++st) {
        Randomize(-st);
        for (int i = 0; i < 50; ++i) {
            Pick p = pick(st);
            EXPECT_EQ(p.chr, want[st - 1]);
            EXPECT_EQ(p.variant, 0);
            skills.insert(p.skill);
        }
    }
    EXPECT_EQ(skills, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(gnRivalFlg, VB_FALSE);
    EXPECT_EQ(gnLastStage, 4);

    // Written numbers for the variant and the skill; a string too short for its stage.
    gsCourseStages(0) = "030104";
    Pick p = pick(1);
    EXPECT_EQ(p.chr, 3);
    EXPECT_EQ(p.variant, 1);
    EXPECT_EQ(p.skill, 4);
    p = pick(2);
    EXPECT_EQ(p.chr, 0);
    EXPECT_EQ(p.variant, 0);
    EXPECT_GE(p.skill, 0);
    EXPECT_LE(p.skill, 4);
}

// A stage that names a number no character can have (the game has characters 0..63) is
// reported once, in one box naming the character file and the course line, and its
// opponent is drawn as for "??".
TEST_F(StageChr, AStageNamingNoCharacterIsReportedOnceAndDrawn) {
    TempDir data;
    std::string chr = "[名前]\r\nA\r\n[対戦キャラ]\r\n";
    for (int i = 1; i <= 12; ++i) chr += "L" + std::to_string(i) + ",70????02????73????\r\n";
    data.write("P/CHR00.TXT", Cp932FromUtf8(chr + "END\r\n"));
    gsDataPath = data.str();
    gsProject = "P";
    gnStage = 0;
    std::vector<std::string> boxes;
    SetMsgBoxResponder([&](const MsgBoxCall& c) {
        boxes.push_back(c.text);
        return int(MR_OK);
    });
    LoadBattleChr(0, 0, 0);
    ASSERT_EQ(Left(gsCourseName(0), 1), "L");
    std::string where = ShownPath(PathJoin(gsDataPath, "P\\CHR00.TXT")) + ":" +
                        std::to_string(3 + std::stoi(gsCourseName(0).substr(1)));
    auto box = [&](int n) {
        return "ｷｬﾗｸﾀｰﾃﾞｰﾀｴﾗｰ\r\n対戦キャラ " + std::to_string(n) +
               " はいません（0～63）。相手は抽選します。\r\n" + where;
    };
    for (int i = 0; i < 20; ++i) {
        Pick p = pick(1);
        EXPECT_TRUE(p.chr >= 0 && p.chr <= 7 && p.chr != 2) << p.chr;
    }
    EXPECT_EQ(boxes, std::vector<std::string>{box(70)});
    EXPECT_EQ(pick(2).chr, 2);
    pick(3);
    EXPECT_EQ(boxes, (std::vector<std::string>{box(70), box(73)}));
    SetMsgBoxResponder(nullptr);
}

TEST_F(StageChr, DrawnStagesTakeNoFixedOpponentAndNoUnusableCharacter) {
    // Stages 2 to 4 name 3, 5 and the rival 7; character 2 is locked.
    gsChrUse[2] = '0';
    gsCourseStages(0) = "??????03????05????07????";
    EXPECT_EQ(drawn(1), (std::set<int>{0, 1, 4, 6, 7})); // the rival may come again
    // With 0, 1, 4 and 6 locked as well, only the rival is left.
    for (int c : {0, 1, 4, 6}) gsChrUse[size_t(c)] = '0';
    EXPECT_EQ(drawn(1), (std::set<int>{7}));
    // Nothing left that no stage names: a usable opponent comes again rather than none.
    gsChrRival(0) = "";
    EXPECT_EQ(drawn(1), (std::set<int>{3, 5, 7}));
    // Nothing usable at all: the first character of the list.
    gsChrUse = std::string(64, '0');
    EXPECT_EQ(drawn(1), (std::set<int>{0}));
}

TEST_F(StageChr, RandomModeDrawsFromTheWholeList) {
    gtSetting.n1P(1) = 1;
    gsCourseStages(0) = "08????09????10????11????";
    std::set<int> chrs, skills;
    Randomize(-99);
    for (int i = 0; i < 400; ++i) {
        Pick p = pick(1);
        chrs.insert(p.chr);
        skills.insert(p.skill);
        EXPECT_EQ(p.variant, -1); // not set: the course passes 0
    }
    EXPECT_EQ(chrs, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(skills, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(StageChr, ChallengeFightsItsOwnLineUp) {
    gnIsChallenge = VB_TRUE;
    SetChallengeList();
    EXPECT_EQ(gsChallengeList, "20,10,30,00,00,00");
    gsCourseStages(0) = "08??0209??0310????11????";
    int16_t want[] = {20, 10, 30, 0};
    for (int16_t st = 1; st <= 4; ++st) EXPECT_EQ(pick(st).chr, want[st - 1]) << st;
    EXPECT_EQ(pick(1).skill, 2); // the variant and skill still come from the stage string
    EXPECT_EQ(pick(2).skill, 3);
}

TEST_F(StageChr, TheRivalComesAtStageFiveAfterThreeSkillWins) {
    gsCourseStages(0) = "01????02????03????04????05????";
    struct Case {
        int16_t stage, totalLost;
        int32_t skillWins;
        int16_t flag;
        bool rival;
    } cases[] = {
        {5, 3, 3, 1, true},  {5, 4, 3, 1, false}, {5, 0, 2, 1, false},
        {5, 0, 9, 0, false}, {5, 0, 9, 2, false}, {4, 0, 9, 1, false},
    };
    for (const Case& c : cases) {
        gnTotalWin(1) = c.totalLost;
        gnSkillWinCnt = c.skillWins;
        gtFlgData.nFlg(101) = c.flag;
        Pick p = pick(c.stage);
        EXPECT_EQ(gnRivalFlg, Flag(c.rival)) << c.stage << " " << c.totalLost;
        EXPECT_EQ(p.chr, c.rival ? 7 : c.stage) << c.stage << " " << c.totalLost;
    }
    // The challenge has no rival.
    gnTotalWin(1) = 0;
    gnSkillWinCnt = 3;
    gtFlgData.nFlg(101) = 1;
    gnIsChallenge = VB_TRUE;
    SetChallengeList();
    EXPECT_EQ(pick(5).chr, 0);
    EXPECT_EQ(gnRivalFlg, VB_FALSE);
}

namespace {
// The course's screens on the demo data, in a settings folder of their own.
struct CourseScreens : GameTest {
    ConfigScope config;
    NoMessageBoxes noBoxes;
    InputScript script;

    void SetUp() override {
        UseManualClock(); // its waits pass at once, to the millisecond
        gsDataPath = KEYDUEL_DEMO_DIR;
        SaveDataPath(gsDataPath);
        LoadProject();
        LoadChrRoster();
        InitSkillNames();
        ShownMainWindow();
        LoadPicInit();
        layOutBattle();
        gnMode = MODE_COURSE;
        gnSubMode = SUBMODE_1P;
        ClearKey();
    }
    void TearDown() override {
        ClearKey();
        ClearLayers();
        gnMode = MODE_TITLE;
        gnSubMode = 0;
    }
    void at(double when, std::function<void()> step) { script.at(when, std::move(step)); }
    // The battle field and the status panel as a battle leaves them.
    static void layOutBattle() {
        ClearLayers();
        PictureBox& field = frmMAIN->PIC(gnLayer(1));
        field.Move(50, 70, 480, 240);
        field.SetVisible(true);
        PictureBox& panel = frmMAIN->PIC(4);
        panel.Move(10, 5, 560, 60);
        panel.SetVisible(true);
    }
    // Waits for the next whole second of the time of day, so that the countdown's first
    // number stands for a whole second.
    static void startOnASecond() {
        double s = std::floor(TimeOfDay());
        while (std::floor(TimeOfDay()) == s) DoEvents();
    }
    // The number in the status panel's centre square, -1 when it shows none of 00..10.
    static int shownCount() {
        Surface& panel = frmMAIN->PIC(4).surface();
        for (int n = 0; n <= 10; ++n) {
            Surface want(560, 60);
            want.font = panel.font;
            want.FillBox(256, 1, 303, 48, 0xFFFFFF);
            want.foreColor = 0;
            want.currentX = 267, want.currentY = 20;
            want.Print(ZeroPad(n, 2));
            bool same = true;
            for (int y = 1; y <= 48 && same; ++y)
                for (int x = 256; x <= 303 && same; ++x)
                    same = panel.Point(x, y) == want.Point(x, y);
            if (same) return n;
        }
        return -1;
    }
    // Pixels of this colour on the visible battle field, in the rows from y to y + 30.
    static int inkOnField(uint32_t colour, int y) {
        Surface& s = frmMAIN->PIC(gnLayer(1)).surface();
        int n = 0;
        for (int yy = y; yy < y + 30; ++yy)
            for (int x = 0; x < s.Width(); ++x) n += s.Point(x, yy) == int64_t(colour);
        return n;
    }
};
} // namespace

TEST_F(CourseScreens, ContinueAnswersToEnterAClickOrTheClose) {
    struct Case {
        std::function<void()> press;
        int16_t result;
    } cases[] = {
        {[] { frmMAIN_KeyDown(KEY_RETURN); }, 1},
        {[] { frmMAIN_KeyDown(KEY_NUMPAD0); }, 1},
        {[] { frmMAIN_MouseDown(MB_LEFT); }, 1},
        {[] { gnMode = MODE_END; }, -1},
    };
    for (const Case& c : cases) {
        gnMode = MODE_COURSE;
        gnScore(0) = 500;
        int seen = -1;
        script.everyTick = [&] { seen = std::max(seen, shownCount()); };
        at(1.2, c.press);
        startOnASecond();
        double start = SteadySeconds();
        EXPECT_EQ(script.run(AskContinue), c.result);
        double took = SteadySeconds() - start;
        EXPECT_GE(took, 1.2);
        EXPECT_LT(took, 1.6);
        EXPECT_EQ(seen, 10); // shown at once
        EXPECT_EQ(gnScore(0), c.result == 1 ? 501 : 500);
        EXPECT_GT(inkOnField(0x0000FF, 20), 0); // "コンティニュー？" in red
        EXPECT_EQ(inkOnField(0xFF0000, 50), 0); // no "ＧＡＭＥ　ＯＶＥＲ"
        frmMAIN_KeyUp(KEY_RETURN);
        frmMAIN_MouseUp(MB_LEFT);
        layOutBattle();
    }
}

TEST_F(CourseScreens, CountdownRunsOutIntoGameOver) {
    UseManualClock();
    std::vector<int> shown;
    double zeroAt = -1;
    script.everyTick = [&] {
        int n = shownCount();
        if (n >= 0 && (shown.empty() || shown.back() != n)) {
            shown.push_back(n);
            if (n == 0) zeroAt = SteadySeconds();
        }
    };
    gnScore(0) = 500;
    startOnASecond();
    double start = SteadySeconds();
    EXPECT_EQ(script.run(AskContinue), 0);
    double took = SteadySeconds() - start;
    EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // Ten to zero on whole seconds of the time of day, a second on 00, the game over for
    // 1.5 s (a wait counts tenths from the nearest tenth of the steady clock, whose phase
    // against the time of day is the real clock's: up to 0.05 s either way).
    EXPECT_NEAR(took, 11 + 1.5, 0.06);
    EXPECT_NEAR(SteadySeconds() - zeroAt, 1 + 1.5, 0.06);
    EXPECT_GT(inkOnField(0xFF0000, 50), 0); // "ＧＡＭＥ　ＯＶＥＲ" in blue
    EXPECT_EQ(gnScore(0), 500);
}

TEST_F(CourseScreens, WinMessageShowsTheWinnersPortraitAndLineUntilConfirmed) {
    gnSlotChr(0) = 3;
    gnSlotChr(1) = 7;
    gnLRFLG = 0;
    bool music = false;
    script.everyTick = [&] { music = music || frmMAIN->tmrMUSIC.Enabled(); };
    at(0.5, [] { frmMAIN_KeyDown(KEY_RETURN); });
    double start = SteadySeconds();
    script.run([] {
        ShowWinMsg();
        return 0;
    });
    frmMAIN_KeyUp(KEY_RETURN);
    EXPECT_LT(SteadySeconds() - start, 0.8);
    EXPECT_TRUE(music);
    EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled());
    PictureBox& portrait = frmMAIN->PIC(1);
    EXPECT_TRUE(portrait.Visible());
    EXPECT_EQ(portrait.Left(), 200);
    EXPECT_EQ(portrait.Top(), 30);
    Surface& sheet = frmMAIN->PIC(101).surface();
    for (auto [x, y] : {std::pair{0, 0}, {80, 110}, {159, 219}})
        EXPECT_EQ(portrait.surface().Point(x, y), sheet.Point(480 + x, y)) << x << "," << y;
    // Character 3's message to character 7.
    LoadChrMsg(1, 3, 7);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(gsChrMsg(0, i), gsChrMsg(1, i));
    EXPECT_FALSE(gsChrMsg(0, 1).empty());
    PictureBox& msg = frmMAIN->PIC(2);
    EXPECT_TRUE(msg.Visible());
    EXPECT_EQ(msg.Left(), 120);
    EXPECT_EQ(msg.Top(), 260);
    EXPECT_EQ(msg.Width(), 320);
    EXPECT_EQ(msg.Height(), 80);
    int white = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 6; x < 314; ++x) white += msg.surface().Point(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 100);
    for (int n = 3; n <= 20; ++n) EXPECT_FALSE(frmMAIN->PIC(n).Visible()) << n;
    EXPECT_EQ(frmMAIN->PIC(5).BackColor(), 0xFF8080u);
}

TEST_F(CourseScreens, WinMessageGivesUpAfterFourteenSeconds) {
    UseManualClock();
    gnSlotChr(0) = 0;
    gnSlotChr(1) = 1;
    gnLRFLG = 0;
    // Timed from the music, which starts as the wait begins.
    double musicAt = -1;
    script.everyTick = [&] {
        if (musicAt < 0 && frmMAIN->tmrMUSIC.Enabled()) musicAt = SteadySeconds();
    };
    script.run([] {
        ShowWinMsg();
        return 0;
    });
    ASSERT_GE(musicAt, 0);
    double took = SteadySeconds() - musicAt;
    EXPECT_NEAR(took, 14, 0.05);
}

namespace {
// Both cards as the versus screen shows them: every tick on which a card layer is visible
// it must hold its character's cell of the card sheet, never a blank card.
struct VersusWatch {
    int visibleTicks = 0, blankTicks = 0;
    void tick() {
        Surface& sheet = frmMAIN->PIC(101).surface();
        for (int p = 0; p <= 1; ++p) {
            PictureBox& card = frmMAIN->PIC(10 * p + 1);
            if (!card.Visible()) continue;
            visibleTicks += 1;
            int c = gnSlotChr(p), sx = 160 * (c % 6), sy = 220 * (c / 6);
            bool same = card.Width() == 160 && card.Height() == 220;
            for (auto [x, y] : {std::pair{10, 10}, {80, 110}, {150, 200}})
                same = same && card.surface().Point(x, y) == sheet.Point(sx + x, sy + y);
            blankTicks += !same;
        }
    }
};
} // namespace

TEST_F(CourseScreens, VersusStaysUpForOneAndAHalfSeconds) {
    for (int16_t mode : {int16_t(SUBMODE_1P), int16_t(MODE_DEMO)}) {
        gnSubMode = mode;
        gnSlotChr(0) = 2;
        gnSlotChr(1) = 9;
        VersusWatch watch;
        script.everyTick = [&] { watch.tick(); };
        double start = SteadySeconds();
        EXPECT_FALSE(script.run(ShowVersus)) << mode;
        EXPECT_NEAR(SteadySeconds() - start, 1.5, 0.02) << mode;
        EXPECT_GT(watch.visibleTicks, 10) << mode;
        EXPECT_EQ(watch.blankTicks, 0) << mode;
    }
}

TEST_F(CourseScreens, VersusGoesOnAtEnterOrAClick) {
    struct Case {
        int16_t mode;
        std::function<void()> press;
    } cases[] = {
        {SUBMODE_1P, [] { frmMAIN_KeyDown(KEY_RETURN); }},
        {SUBMODE_1P, [] { frmMAIN_MouseDown(MB_LEFT); }},
        {MODE_DEMO, [] { frmMAIN_KeyDown(KEY_SPACE); }}, // any key ends the idle demo
        {MODE_DEMO, [] { frmMAIN_MouseDown(MB_LEFT); }},
    };
    for (const Case& c : cases) {
        gnSubMode = c.mode;
        gnSlotChr(0) = 5;
        gnSlotChr(1) = 0;
        // The Enter that decided the select is still held: it does not count.
        frmMAIN_KeyDown(KEY_RETURN);
        VersusWatch watch;
        script.everyTick = [&] { watch.tick(); };
        at(0.3, c.press);
        EXPECT_TRUE(script.run(ShowVersus)) << c.mode;
        EXPECT_TRUE(script.steps.empty()) << "ended before the press";
        EXPECT_EQ(gnKeyCode, 0); // the press does not reach the battle
        EXPECT_EQ(gsInputQue, "");
        EXPECT_GT(watch.visibleTicks, 0);
        EXPECT_EQ(watch.blankTicks, 0);
        frmMAIN_KeyUp(KEY_RETURN);
        frmMAIN_KeyUp(KEY_SPACE);
        frmMAIN_MouseUp(MB_LEFT);
    }
}

namespace {
// A whole course on the demo data, played from the title by a scripted player through the
// real window: it presses Enter on every screen that waits for it, types every word shown
// to it in romaji, and loses the stages it is told to lose once each.
struct CourseRun : GameTest {
    ConfigScope config;
    NoMessageBoxes noBoxes;
    InputScript player;

    // What the player is to do.
    int titleItem = 0;          // 0 one player, 1 challenge
    std::set<int> loseOnce;     // stages it lets the computer win once
    bool answerContinue = true; // presses Enter during the countdown
    bool idle = false;          // touches nothing until the idle demo's battle, then a key
    bool markCourse = false;    // marks the course line at the first battle: a new draw loses it
    // What it saw.
    struct Battle {
        int stage, opponent, player;
        bool openingEvent; // the round-1 demo event ran (the skip flag was up)
        int winsNeeded;
        std::string course; // the course line's name and stages
    };
    std::vector<Battle> battles;
    std::vector<std::string> music; // every piece started, in order
    std::vector<int> stories;       // story scenes played, by number
    int prompts = 0;
    int32_t scoreAtPrompt = -1, scoreAfterPrompt = -1;
    double promptSeconds = 0;

    // Player state.
    bool inBattle = false, inPrompt = false, skipUp = false, pressedInDemo = false;
    std::string held;
    double promptStart = 0, lastEnter = 0, pointedAt = -1;
    std::set<int> lost;

    void SetUp() override {
        SaveDataPath(KEYDUEL_DEMO_DIR);
        LoadStartup();
        LoadProject();
        OpenMixer();
        LoadChrRoster();
        InitSkillNames();
        for (int i = 0; i <= 1; ++i) gnLoadedChrNo(i) = gnLoadedChrVar(i) = -1;
        modCOURSE_Reset();
        LoadFrmMAIN();
        frmMAIN->form.SetClientSize(582, 413);
        frmMAIN->form.Show();
        player.everyTick = [this] { tick(); };
    }

    void key(const std::string& name, bool press) { SendHostKey(frmMAIN->form, name, press); }
    // The word's keys: its romaji, or the word itself when it holds no kana.
    void typeWord(const std::string& word) {
        std::string keys = KanaToRomaji(word);
        TypeRomaji(frmMAIN->form, keys.empty() ? word : keys);
    }
    // Presses a key and holds it until the next tick, long enough for the screens that
    // look at the key held.
    void press(const std::string& name) {
        key(name, true);
        held = name;
        lastEnter = SteadySeconds();
    }

    void tick() {
        tFrmMAIN& m = *frmMAIN;
        if (music.empty() || music.back() != gsMusicFile) music.push_back(gsMusicFile);
        // A story scene raises the skip flag outside the battle screen.
        if (gnSkipEnable == VB_TRUE && !skipUp && !m.fraTYPES->Visible())
            stories.push_back(gnStoryNo);
        skipUp = gnSkipEnable == VB_TRUE;
        if (!held.empty()) {
            key(held, false);
            held.clear();
            return;
        }
        bool typing = m.fraTYPES->Visible() && !m.lblEXNAME(0).Caption().empty();
        if (m.fraTYPES->Visible() && !inBattle) {
            battles.push_back({gnStage, gnSlotChr(1), gnSlotChr(0), false, gnWinsNeeded,
                               gsCourseName(0) + "|" + gsCourseStages(0)});
            if (markCourse && battles.size() == 1) gsCourseName(0) += "*";
        }
        inBattle = m.fraTYPES->Visible();
        if (inBattle && gnSkipEnable == VB_TRUE) battles.back().openingEvent = true;

        if (idle) {
            if (inBattle && !pressedInDemo) {
                press("Return");
                pressedInDemo = true;
            }
            return;
        }
        bool prompt = EndsWith(gtSE(1).sPath, "se0004.wav");
        if (prompt && !inPrompt) {
            prompts += 1;
            scoreAtPrompt = gnScore(0);
            promptStart = SteadySeconds();
        }
        if (!prompt && inPrompt) {
            scoreAfterPrompt = gnScore(0);
            promptSeconds = SteadySeconds() - promptStart;
        }
        inPrompt = prompt;

        bool losing = loseOnce.count(gnStage) && !lost.count(gnStage) && gnStage != 0;
        if (typing) {
            if (losing) return;
            const std::string& text = m.txtINPUT(0).Text();
            if (text.empty()) typeWord(m.lblEXNAME(0).Caption());
            if (m.txtINPUT(0).Text() == m.lblEXNAME(0).Caption()) press("Return");
            return;
        }
        if (prompt) {
            if (losing) lost.insert(gnStage);
            if (!answerContinue || SteadySeconds() - promptStart < 2) return;
        }
        if (SteadySeconds() - lastEnter < 0.3) return;
        // The title's menu: point at the item, then Enter.
        if (gnMode == MODE_TITLE && titleItem > 0) {
            if (!m.PIC(0).Visible()) return;
            if (pointedAt < 0) {
                lblPIC_MouseMove(int16_t(titleItem));
                pointedAt = SteadySeconds();
                return;
            }
            if (SteadySeconds() - pointedAt < 0.1) return;
            titleItem = 0;
        }
        press("Return");
    }

    // The game from its first mode to the title again after one course.
    void play() {
        player.run([] {
            gnMode = MODE_START;
            RunMode(); // layers and word files
            EXPECT_EQ(gnMode, MODE_TITLE);
            RunMode(); // the title
            if (gnMode == MODE_DEMO) RunMode();
            EXPECT_EQ(gnMode, MODE_COURSE);
            RunMode(); // the course
            return 0;
        });
        EXPECT_EQ(gnMode, MODE_TITLE);
        if (inPrompt) { // the course ended on the prompt
            scoreAfterPrompt = gnScore(0);
            promptSeconds = SteadySeconds() - promptStart;
        }
    }
    static bool EndsWith(const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    }
    int plays(const std::string& piece) const {
        int n = 0;
        for (const std::string& m : music) n += EndsWith(LCase(m), LCase(piece));
        return n;
    }
    std::string keptPoints() const { return GetExtraSetting("Points", "Characters"); }
};
} // namespace

TEST_F(CourseRun, OnePlayerCourseToTheEnding) {
    UseFastClock();
    gtSetting.nPoint = 2;
    play();
    int16_t me = gnSlotChr(0);
    std::string stages = gsCourseStages(0);
    ASSERT_EQ(battles.size(), 4u);
    std::set<int> opponents;
    for (int st = 1; st <= 4; ++st) {
        const Battle& b = battles[size_t(st - 1)];
        EXPECT_EQ(b.stage, st);
        EXPECT_EQ(b.winsNeeded, 3);
        std::string fixed = Mid(stages, (st - 1) * 6 + 1, 2);
        if (fixed != "??") {
            EXPECT_EQ(b.opponent, CInt(Val(fixed))) << stages;
        } else { // a drawn opponent is a usable one; a fixed one may be a story's
            EXPECT_EQ(Mid(gsChrUse, b.opponent + 1, 1), "1");
        }
        opponents.insert(b.opponent);
    }
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(gnTotalWin(0), 12); // three rounds won in each of the four battles
    EXPECT_GT(gnScore(0), 0);
    // The stories of stages 1 and 4, the win messages (music 5), the ending (4) and the
    // staff roll (23), then the title.
    EXPECT_EQ(stories, (std::vector<int>{1, 4}));
    EXPECT_EQ(plays("MUSIC05.MID"), 4);
    EXPECT_EQ(plays("MUSIC04.MID"), 1);
    EXPECT_EQ(plays("MUSIC23.MID"), 1);
    EXPECT_EQ(gtFlgData.nFlg(201), 1); // the stage-1 story's first answer
    // The cleared character's point, kept for the next run.
    EXPECT_EQ(Mid(gsChrPoints, 2 * me + 1, 2), "01");
    EXPECT_EQ(keptPoints(), gsChrPoints);
    EXPECT_TRUE(FileExists(PathJoin(GetWinDir(), "QUELVAVUZO2.TXT")));
    EXPECT_EQ(ReadInt16File(PathJoin(GetWinDir(), "TYPEDATA2.TXT")).at(0), 3);
}

TEST_F(CourseRun, LosingAndContinuingFinishesTheCourse) {
    UseFastClock();
    gtSetting.nPoint = 0;
    loseOnce = {1, 2, 3};
    markCourse = true;
    play();
    ASSERT_EQ(battles.size(), 7u);
    int want[] = {1, 1, 2, 2, 3, 3, 4};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(battles[i].stage, want[i]) << i;
        EXPECT_EQ(battles[i].winsNeeded, 1);
    }
    // The course keeps the line it drew, through the select again after losing stage 1.
    std::string drawn = battles[0].course;
    drawn.insert(drawn.find('|'), "*");
    for (size_t i = 1; i < 7; ++i) EXPECT_EQ(battles[i].course, drawn) << i;
    // A stage fought again meets the same fixed opponent, without its opening event.
    for (size_t i : {0u, 2u, 4u}) {
        std::string fixed = Mid(gsCourseStages(0), (battles[i].stage - 1) * 6 + 1, 2);
        if (fixed != "??") {
            EXPECT_EQ(battles[i + 1].opponent, battles[i].opponent);
        }
        EXPECT_FALSE(battles[i + 1].openingEvent) << battles[i].stage;
    }
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(scoreAfterPrompt, scoreAtPrompt + 1);
    EXPECT_EQ(stories, (std::vector<int>{1, 4})); // stage 1's story once, though fought twice
    EXPECT_EQ(plays("MUSIC23.MID"), 1);
    EXPECT_EQ(Mid(gsChrPoints, 2 * gnSlotChr(0) + 1, 2), "01");
}

TEST_F(CourseRun, CountdownRunningOutEndsTheCourse) {
    UseFastClock();
    loseOnce = {1};
    answerContinue = false;
    play();
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_EQ(prompts, 1);
    EXPECT_GE(promptSeconds, 11.0); // ten to zero, up to a second more, and the game over
    EXPECT_EQ(scoreAfterPrompt, scoreAtPrompt);
    EXPECT_EQ(plays("MUSIC04.MID"), 0);
    EXPECT_EQ(gsChrPoints, std::string(128, '0'));
}

TEST_F(CourseRun, ChallengeFightsItsLineUpWithoutStories) {
    UseFastClock();
    titleItem = 1;
    gtSetting.nPoint = 0;
    play();
    ASSERT_EQ(battles.size(), 4u);
    int want[] = {20, 10, 30, 0};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(battles[i].opponent, want[i]);
    EXPECT_EQ(gnIsChallenge, VB_TRUE);
    EXPECT_TRUE(stories.empty());
    EXPECT_EQ(plays("MUSIC23.MID"), 1);
}

TEST_F(CourseRun, IdleTitleRunsOneDemoBattle) {
    UseFastClock();
    idle = true;
    // The debug window fixes the opponent; a box without a usable number changes nothing
    // (character 99 would fail to load with a message box).
    LoadFrmDEBUG();
    frmDEBUG->txtCHR(0).SetText("99");
    frmDEBUG->txtCHR(1).SetText("5");
    frmDEBUG->form.Show();
    gnIsChallenge = VB_TRUE; // a challenge came before
    gsCourseName(0) = "STALE";
    play();
    frmDEBUG->form.Hide();
    EXPECT_EQ(battles.at(0).opponent, 5);
    // The title line is the demo's own: a course line of its fighter, not a challenge's stage.
    EXPECT_EQ(gnIsChallenge, VB_FALSE);
    std::string name = battles.at(0).course.substr(0, battles.at(0).course.find('|'));
    std::vector<std::string> lines;
    ReadTextLines(PathJoin(gsDataPath, "DUEL\\CHR" + ZeroPad(battles.at(0).player, 2) + ".TXT"),
                  lines);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(name + ",", 0) == 0;
    })) << name;
    EXPECT_LE(battles.at(0).player, 31);
    EXPECT_EQ(gnSubMode, MODE_DEMO);
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_TRUE(stories.empty());
    EXPECT_FALSE(EndsWith(gtSE(1).sPath, "se0004.wav")); // no continue offered
    EXPECT_EQ(plays("MUSIC03.MID"), 1);                  // the select, with two automatic players
    EXPECT_EQ(plays("MUSIC05.MID"), 0);                  // no win message
    EXPECT_EQ(gsChrPoints, std::string(128, '0'));
}
