#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_MAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/script/TYPE_STORY.h"
#include "game/script/modCompile.h"
#include "game/script/modSCRIPT.h"
#include "game/script/modSCRIPT_Scene.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Story files in a small data folder, played by the real driver on the real main window
// with a timer playing the player's keys.
struct StoryTest : ::testing::Test {
    TempDir data;
    InputScript script;
    std::vector<std::string> boxes; // texts of the message boxes shown

    static void reset() {
        modCOMMON_Reset();
        TYPE_MAIN_Reset();
        TYPE_STORY_Reset();
        modSCRIPT_Reset();
        modSCRIPT_Scene_Reset();
        gnMode = MODE_TITLE;
    }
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
    static int16_t flag(int f) { return gtFlgData.nFlg(f); }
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

TEST_F(StoryTest, MissingFileIsReportedAndTheSceneEnds) {
    EXPECT_EQ(play(9), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"ｽｸﾘﾌﾟﾄﾌｧｲﾙｴﾗｰです\nSCRNO=1 gnLRFLG=0"});
}

TEST_F(StoryTest, RuntimeErrorIsReportedOnceAndTheSceneEnds) {
    story(1, {"no", "flg 40,1", "msgstack 10,a,b,c", "flg 41,1", "end"});
    EXPECT_EQ(play(1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "ｽｸﾘﾌﾟﾄｴﾗｰ" + ErrorDescription(ERR_SUBSCRIPT));
    EXPECT_EQ(flag(40), 1);
    EXPECT_EQ(flag(41), 0);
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
    script.at(0.2, [] { frmMAIN_KeyDown(27); });
    double start = SteadySeconds();
    EXPECT_EQ(play(1), 0);
    EXPECT_LT(SteadySeconds() - start, 3.0);
    EXPECT_EQ(flag(51), 0);
    EXPECT_FALSE(frmMAIN->PIC(gnLayer(0)).Visible());
    EXPECT_FALSE(gnSkipEnable);
}

TEST_F(StoryTest, BattleSetsUpBothSlotsAndAnAbandonedBattleEndsTheRun) {
    tScript scr;
    int16_t nCount = 0;
    for (const char* line : {"battle 3,2,5,107,0,Alg Zero ,205,1,,1,2", "no", "flg 60,1", "end",
                             "no", "flg 61,1", "end"})
        CompileLine(line, nCount, scr.nLabel, scr.nCode, scr.sText, 0);
    EXPECT_EQ(RunStory(scr.nLabel, scr.nCode, scr.sText, 0), 0); // no winner
    EXPECT_EQ(std::vector<int16_t>({gnStage, gnWinsNeeded, gnTurnLimit}),
              std::vector<int16_t>({3, 2, 5}));
    EXPECT_EQ(std::vector<int16_t>({gnSlotChr(0), gnSlotVar(0), gnSlotChr(1), gnSlotVar(1)}),
              std::vector<int16_t>({7, 1, 5, 2}));
    EXPECT_EQ(gsAlgOverride(0), "alg zero ");
    EXPECT_EQ(gsAlgOverride(1), "");
    EXPECT_EQ(flag(60) + flag(61), 0);
}

// Run in a child process under a fast clock by EveryDemoStoryRunsToItsEnd: each story of the
// demo data, played as the course plays it, with a player who presses Enter whenever the
// scene waits (so every select takes its first choice). No message box may appear.
TEST(DemoStories, DISABLED_UnderFastClock) {
    ASSERT_GE(TimeScale(), 10);
    std::string demo = KEYDUEL_DEMO_DIR;
    ShownMainWindow();
    NoMessageBoxes noBoxes;
    gsDataPath = demo;
    gsProject = "DUEL";
    gnMode = MODE_TITLE;
    InputScript player;
    int answered = 0; // key waits and menus that took the player's Enter
    player.everyTick = [&] {
        if (gnKeyCode == 0) ++answered;
        gnKeyCode = 13;
    };
    int played = 0;
    for (int n = 1; n <= 99; ++n) {
        if (!FileExists(PathJoin(demo, "DUEL\\STORY" + ZeroPad(n, 2) + ".TXT"))) continue;
        double start = SteadySeconds();
        EXPECT_EQ(player.run([&] { return PlayStoryFile(int16_t(n)); }), 0) << n;
        EXPECT_LT(SteadySeconds() - start, 600.0) << n;
        EXPECT_FALSE(gnSkipEnable);
        ++played;
    }
    EXPECT_GE(played, 2);
    EXPECT_GE(answered, 10);
    EXPECT_EQ(gtFlgData.nFlg(202), 0); // STORY04's first choice: on to the final
}

TEST(DemoStories, EveryDemoStoryRunsToItsEnd) {
    if (!std::filesystem::exists(std::filesystem::path(KEYDUEL_DEMO_DIR) / "DUEL"))
        GTEST_SKIP() << "no demo data folder yet";
    pid_t child = fork();
    if (child == 0) {
        setenv("KEYDUEL_TIME_SCALE", "20", 1);
        execl("/proc/self/exe", "keyduel_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=DemoStories.DISABLED_UnderFastClock", "--gtest_brief=1",
              (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
