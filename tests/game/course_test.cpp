#include "ConfigHome.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/TYPE_MAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/script/modMENU.h"
#include "platform/Clock.h"
#include "platform/Strings.h"
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The course's lookup on a project of eight characters, skills 0..4.
struct StageChr : ::testing::Test {
    void SetUp() override {
        modCOURSE_Reset();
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
