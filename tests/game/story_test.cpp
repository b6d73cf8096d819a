#include "BattleWindow.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "RomajiTypist.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_STORY.h"
#include "game/script/modCompile.h"
#include "game/script/modSCRIPT.h"
#include "game/script/modSCRIPT_Scene.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modROMAJI.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
int16_t flag(int f) {
    return gtFlgData.nFlg(f);
}

// Story files in a small data folder, played by the real driver on the real main window
// with a timer playing the player's keys.
struct StoryTest : GameTest {
    TempDir data;
    InputScript script;
    std::vector<std::string> boxes; // texts of the message boxes shown

    // The game as it starts (GameTest), at the title.
    static void reset() { gnMode = MODE_TITLE; }
    void SetUp() override {
        ShownMainWindow();
        reset();
        gsDataPath = data.str();
        gsProject = "PROJ";
        std::filesystem::create_directories(data.path / "PROJ");
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c.text);
            return int(MR_OK);
        });
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        reset();
    }
    // STORYnn.TXT from lines, with the CR LF line ends of the data files.
    void story(int n, std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        data.write("PROJ/STORY" + ZeroPad(n, 2) + ".TXT", text);
    }
    int16_t play(int16_t n) {
        return script.run([&] { return PlayStoryFile(n); });
    }
};
} // namespace

TEST_F(StoryTest, LoadContinuesWithTheOtherFileAtItsLabelUntilEnd) {
    story(1, {"no", "flg 10,1", "load 3,5", "flg 11,1", "end"});
    story(3, {"no", "no", "no", "no", "flg 12,1", "no", "flg 13,1", "end", "flg 14,1"});
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(gnStoryNo, 3);
    EXPECT_EQ(gnStoryLabel, 5);
    EXPECT_EQ(std::vector<int16_t>({flag(10), flag(11), flag(12), flag(13), flag(14)}),
              std::vector<int16_t>({1, 0, 0, 1, 0}));
    EXPECT_FALSE(gnSkipEnable);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StoryTest, AutosaveSetsItsFlagAndAutoloadResumesFromTheFirstStory) {
    // STORY01 from label 1 marks flag 22; STORY02 reaches flag 20 only when nothing is saved.
    story(1, {"flg 21,1", "no", "flg 22,1", "end"});
    story(2, {"no", "flg 0,5", "autoload 100", "flg 20,1", "end"});
    story(5, {"no", "autosave 100,2,7", "end"});
    EXPECT_EQ(play(5), 0);
    EXPECT_EQ(flag(100), 1);
    EXPECT_EQ(gnStoryNo, 5); // the file and label cells are not used
    EXPECT_EQ(gnStoryLabel, 1);

    EXPECT_EQ(play(2), 0);
    EXPECT_EQ(std::vector<int16_t>({flag(0), flag(20), flag(21), flag(22)}),
              std::vector<int16_t>({0, 0, 0, 1}));
    EXPECT_EQ(gnStoryNo, 1);

    gtFlgData.nFlg.Erase();
    EXPECT_EQ(play(2), 0);
    EXPECT_EQ(std::vector<int16_t>({flag(0), flag(20), flag(22)}), std::vector<int16_t>({0, 1, 0}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StoryTest, FileWithoutEndRestartsAtItsLabel) {
    // The first pass sets flag 31 and runs off the end; the second takes label 2 and ends.
    story(1, {"flg 33,1", "no", "chkflg 31,2,3", "no", "flg 32,1", "end", "no", "flg 31,1"});
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(flag(31), 1);
    EXPECT_EQ(flag(32), 1);
    EXPECT_EQ(flag(33), 0); // never run: the restart is at the label, not the file's top
    EXPECT_TRUE(boxes.empty());
}

// A missing story file, or a label its file does not have, is one box naming the file, and
// the scene ends, whichever label the file was to start at. Label 0 (the file's top) is always
// there, even in a file without labels.
TEST_F(StoryTest, AMissingFileOrLabelIsOneBoxAndTheSceneEnds) {
    auto missing = [&](int n) {
        return ErrorDescription(ERR_FILE_NOT_FOUND) + "\r\n" +
               ShownPath(PathJoin(gsDataPath, gsProject + "\\STORY" + ZeroPad(n, 2) + ".TXT"));
    };
    // A scene that would never end is ended by the test at its fourth box.
    SetMsgBoxResponder([this](const MsgBoxCall& c) {
        boxes.push_back(c.text);
        if (boxes.size() > 3) gnMode = MODE_END;
        return int(MR_OK);
    });
    EXPECT_EQ(play(9), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{missing(9)});

    boxes.clear();
    story(1, {"no", "flg 60,1", "load 8,0", "end"});
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{missing(8)});
    EXPECT_EQ(flag(60), 1);

    boxes.clear();
    story(2, {"no", "load 3,0", "end"});
    story(3, {"flg 61,1", "end"});
    EXPECT_EQ(play(2), 0);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(flag(61), 1);

    boxes.clear();
    story(4, {"no", "load 3,2", "end"});
    EXPECT_EQ(play(4), 0);
    EXPECT_EQ(boxes,
              std::vector<std::string>{"ｽｸﾘﾌﾟﾄﾌｧｲﾙｴﾗｰです\r\nSCRNO=2 gnLRFLG=0\r\n" +
                                       ShownPath(PathJoin(gsDataPath, "PROJ\\STORY03.TXT"))});
}

// A runtime error restarts the file at the label it was entered at; when the restart meets
// the same error at the same cell, the scene ends instead of repeating it for ever.
// The side's hit points count the passes.
TEST_F(StoryTest, ARuntimeErrorRestartsTheFileAndEndsTheSceneWhenItRecurs) {
    // The box names the story file.
    auto error = [&](int n) {
        return "ｽｸﾘﾌﾟﾄｴﾗｰ" + ErrorDescription(ERR_SUBSCRIPT) + "\r\n" +
               ShownPath(PathJoin(gsDataPath, gsProject + "\\STORY" + ZeroPad(n, 2) + ".TXT"));
    };
    SetMsgBoxResponder([this](const MsgBoxCall& c) {
        boxes.push_back(c.text);
        if (boxes.size() > 3) gnMode = MODE_END;
        return int(MR_OK);
    });
    story(1, {"no", "flg 40,1", "status 0,0,1,0", "msgstack 10,a,b,c", "flg 41,1", "end"});
    gnHP(0) = 0;
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(gnHP(0), 2);
    EXPECT_EQ(boxes, std::vector<std::string>{error(1)}); // the same fault is shown once
    EXPECT_EQ(flag(40), 1);
    EXPECT_EQ(flag(41), 0);

    // The first pass fails on its way through label 3; the restart takes label 2 and ends.
    boxes.clear();
    story(2,
          {"no", "chkflg 42,2,3", "no", "flg 43,1", "end", "no", "flg 42,1", "msgstack 10,a,b,c"});
    EXPECT_EQ(play(2), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{error(2)});
    EXPECT_EQ(flag(43), 1);
}

// A select without any choice cannot be answered: one box, and the story goes on after it.
TEST_F(StoryTest, ASelectWithoutChoicesIsOneBoxAndTheStoryGoesOn) {
    story(1, {"no", "select choose,,,,1,1,1,0", "flg 62,1", "end"});
    script.at(3.0, [] { gnMode = MODE_END; }); // a select that waits for ever is closed
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"ｽｸﾘﾌﾟﾄｴﾗｰselect: 選択肢がありません。\r\nchoose"});
    EXPECT_EQ(flag(62), 1);
}

// A runtime error's box names the story file, as the compiler's and the loader's do: here
// a gosub that calls itself until the return stack overflows.
TEST_F(StoryTest, RuntimeErrorsNameTheStoryFile) {
    story(2, {"no", "flg 42,1", "gosub 1", "end"});
    EXPECT_EQ(play(2), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "ｽｸﾘﾌﾟﾄｴﾗｰ" + ErrorDescription(ERR_OVERFLOW) + "\r\n" +
                            ShownPath(PathJoin(gsDataPath, gsProject + "\\STORY02.TXT")));
    EXPECT_EQ(flag(42), 1);
}

TEST_F(StoryTest, ClosingTheWindowEndsTheSceneWith9999) {
    story(1, {"no", "wait 5", "flg 50,1", "end"});
    script.at(0.2, [] { gnMode = MODE_END; });
    EXPECT_EQ(play(1), MODE_END);
    EXPECT_EQ(flag(50), 0);
    EXPECT_FALSE(gnSkipEnable);
}

TEST_F(StoryTest, EscEndsTheSceneAtTheNextStatement) {
    story(1, {"no", "wait 50", "flg 51,1", "end"});
    frmMAIN->PIC(gnLayer(0)).SetVisible(true);
    UseManualClock();
    ToWholeSecond();
    script.at(0.2, [] { frmMAIN_KeyDown(27); });
    double start = SteadySeconds();
    EXPECT_EQ(play(1), 0);
    EXPECT_NEAR(SteadySeconds() - start, 0.2, 0.05); // ends at the Esc
    EXPECT_EQ(flag(51), 0);
    EXPECT_FALSE(frmMAIN->PIC(gnLayer(0)).Visible());
    EXPECT_FALSE(gnSkipEnable);
}

namespace {
// A player for whole stories at the real window: Enter for every key wait, line `choice` of
// every menu, and in a battle's races each shown word typed as romaji keys and confirmed with a tap
// of Enter, so the person always wins.
struct StoryPlayer {
    tFrmMAIN& m;
    int16_t choice = 1;
    int answered = 0; // key waits and menus that took an Enter
    int heldTicks = -1, typedFor = -1, tappedFor = -1;

    void key(const std::string& name, bool press) { SendHostKey(m.form, name, press); }
    void tick() {
        if (heldTicks >= 0) { // a quick tap, shorter than a poll's 50 ms: two ticks
            if (++heldTicks < 2) return;
            key("Return", false);
            heldTicks = -1;
            return;
        }
        if (m.fraTYPES->Visible() && racing()) return typeWord();
        if (m.PIC(0).Visible() && gnMouseIndex != choice) {
            gnMouseIndex = choice;
            return;
        }
        if (gnKeyCode == 0) {
            ++answered;
            gnKeyCode = KEY_RETURN;
        }
    }
    // The race is on once the exchange's ability is lit; outside it the battle's talk may
    // wait for a key like the story does.
    bool racing() const {
        return gnTurn >= 1 && m.lblABL((gnTurn - 1) % 3).BackColor() == 0xFF4040u;
    }
    void typeWord() {
        const std::string word = m.lblEXNAME(0).Caption();
        if (word.empty()) return;
        int exchange = (gnRoundWin(0) + gnRoundWin(1)) * 1000 + gnTurn;
        if (typedFor != exchange) {
            typedFor = exchange;
            TypeRomaji(m.form, KanaToRomaji(word));
        } else if (tappedFor != exchange && m.txtINPUT(0).Text() == word) {
            tappedFor = exchange;
            key("Return", true);
            heldTicks = 0;
        }
    }
};

// Stories with battles on the demo data; the tests run them under the fast clock.
struct DemoStories : GameTest {
    NoMessageBoxes noBoxes;
    tFrmMAIN* m = nullptr;
    std::string cwd = CurrentDir();
    InputScript script;

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        m = &OpenDemoWindow();
        gtSetting.nHP = 0; // 10 hit points
        gtSetting.nNanido = 2;
        gtSetting.nWait = 0; // no key wait before a battle
        gnMode = MODE_COURSE;
        gnSubMode = SUBMODE_1P;
        for (int16_t s = 0; s <= 1; ++s) gnLoadedChrNo(s) = -1;
    }
    void TearDown() override {
        if (m) EndBattleTest(cwd);
    }
    bool story(int n) {
        return FileExists(PathJoin(gsDataPath, "DUEL\\STORY" + ZeroPad(n, 2) + ".TXT"));
    }
};
} // namespace

TEST_F(DemoStories, WonBattleJumpsToTheTenthCell) {
    UseFastClock();
    StoryPlayer p{*m};
    script.everyTick = [&] { p.tick(); };
    tScript scr;
    int16_t nCount = 0;
    for (const char* line : {"battle 3,1,0,107,0,Alg Zero ,7,1,,1,2", "no", "flg 60,1", "end", "no",
                             "flg 61,1", "end"})
        CompileLine(line, nCount, scr.nLabel, scr.nCode, scr.sText, 0);
    EXPECT_EQ(script.run([&] { return RunStory(scr.nLabel, scr.nCode, scr.sText, 0); }), -1);
    EXPECT_EQ(flag(60), 1);
    EXPECT_EQ(flag(61), 0);
    EXPECT_EQ(gnStage, 3);
    EXPECT_EQ(gnWinsNeeded, 1);
    // Side 0 fought as character 7 in variant 1, side 1 as character 7 itself.
    EXPECT_EQ(std::vector<int16_t>({gnSlotChr(0), gnSlotVar(0), gnSlotChr(1), gnSlotVar(1)}),
              std::vector<int16_t>({7, 1, 7, 0}));
    EXPECT_EQ(std::vector<int16_t>({gnLoadedChrNo(0), gnLoadedChrVar(0)}),
              std::vector<int16_t>({7, 1}));
    EXPECT_EQ(gsChrAlg(0), "alg zero"); // the story's algorithm text, trimmed
    EXPECT_EQ(gnRoundWin(0), 1);
}

// A battle fought inside a subroutine: the battle's own scripts leave the story's return
// stack as it was, and the return after the battle goes back behind the gosub.
TEST_F(DemoStories, BattleInASubroutineReturnsToItsCaller) {
    UseFastClock();
    StoryPlayer p{*m};
    script.everyTick = [&] { p.tick(); };
    tScript scr;
    int16_t nCount = 0;
    for (const char* line : {"gosub 1", "flg 62,1", "end",               //
                             "no", "battle 3,1,0,7,0,,8,1,,2,3", "exit", // label 1
                             "no", "flg 60,1", "exit",                   // label 2: won
                             "no", "flg 61,1", "exit"})                  // label 3: lost
        CompileLine(line, nCount, scr.nLabel, scr.nCode, scr.sText, 0);
    EXPECT_EQ(script.run([&] { return RunStory(scr.nLabel, scr.nCode, scr.sText, 0); }), -1);
    EXPECT_EQ(gnRoundWin(0), 1);
    EXPECT_EQ(flag(60), 1);
    EXPECT_EQ(flag(61), 0);
    EXPECT_EQ(flag(62), 1);
}

TEST_F(DemoStories, ClosingDuringAStoryBattleEndsTheScene) {
    UseFastClock();
    script.everyTick = [&] {
        if (m->fraTYPES->Visible()) gnMode = MODE_END;
    };
    TempDir data; // the story in a folder of its own, the rest from the demo data
    std::filesystem::create_directories(data.path / "DUEL");
    for (const auto& e : std::filesystem::directory_iterator(gsDataPath))
        if (e.path().filename() != "DUEL")
            std::filesystem::create_symlink(e.path(), data.path / e.path().filename());
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(gsDataPath) / "DUEL"))
        std::filesystem::create_symlink(e.path(), data.path / "DUEL" / e.path().filename());
    data.write("DUEL/STORY09.TXT", "no\r\nbattle 3,1,0,7,0,,8,1,,1,2\r\nno\r\nflg 60,1\r\nend\r\n");
    gsDataPath = data.str();
    EXPECT_EQ(script.run([] { return PlayStoryFile(9); }), MODE_END);
    EXPECT_EQ(flag(60), 0);
    EXPECT_FALSE(gnSkipEnable);
}

// Each story of the demo data, played as the course plays it, with the player taking the
// first choice of every menu, then each again taking the second (which in STORY04 starts a
// story battle that the player wins). No message box may appear.
TEST_F(DemoStories, EveryStoryRunsToItsEnd) {
    UseFastClock();
    for (int16_t choice : {1, 2}) {
        StoryPlayer p{*m, choice};
        script.everyTick = [&] { p.tick(); };
        int played = 0;
        for (int16_t n = 1; n <= 99; ++n) {
            if (!story(n)) continue;
            EXPECT_EQ(script.run([&] { return PlayStoryFile(n); }), 0) << n;
            EXPECT_FALSE(gnSkipEnable);
            ++played;
        }
        EXPECT_GE(played, 2);
        EXPECT_GE(p.answered, 10);
        // STORY04: the first choice goes on to the final, the second lets the host fight.
        EXPECT_EQ(flag(202), choice == 1 ? 0 : 1);
    }
    EXPECT_EQ(gnSlotChr(0), 31); // the host's battle was fought...
    EXPECT_EQ(gnTotalWin(0), 2); // ...and won in two straight rounds
    EXPECT_EQ(gnTotalWin(1), 0);
}
