/*
 * Checks the rules of one exchange in a battle and of the round around it. A case writes both
 * sides into the shared battle globals, names the attacker in gnLRFLG (0 or 1, with 2 for a block)
 * and calls a step: CalcDamage, which also picks the command, then CheckRevive or CheckTurnLimit
 * to settle the end of the round. Because that state is global, the fixture resets it, and several
 * tables repeat the reset between cases. A second fixture adds a window and a manual clock for the
 * steps that flash and sound.
 */
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/frmDEBUG.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Forms.h"
#include "tests/GameTest.h"
#include "tests/game/MainWindow.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One side as a case sets it up before the hit.
struct Side {
    int16_t abl = 3;   // ability of the exchange's kind
    int16_t combo = 0; // gnRenzoku before the hit
    int16_t skill = 0; // skill 0 only acts on a block
    int16_t hp = 10;
};

class Hit : public GameTest {
  protected:
    // Also run between the cases of a table.
    void SetUp() override {
        // The resets come first so that they cannot undo the values set below.
        TYPE_BATTLE_Reset();
        modCOMMON_Reset();
        for (int16_t s = 0; s <= 1; ++s) {
            setSide(s, Side{});
            gnHPMax(s) = 10;
            for (int16_t i = 0; i <= 5; ++i) gtCommand(s, i) = tCommand{};
        }
        gnTurn = 1;
        gnWazaNo = -1;
    }
    // Every ability of the side is `abl`, so any attack kind uses it.
    static void setSide(int16_t s, const Side& v) {
        // Attack kinds count from 1 and read the slot one below: kind 1 uses slot 0, kind 2 slot
        // 1. Slot 3 holds the skill.
        for (int k = 0; k <= 2; ++k) gnSlotAbl(s, k) = v.abl;
        gnSlotAbl(s, 3) = v.skill;
        gnAtkKind(s) = 1;
        gnRenzoku(s) = v.combo;
        gnHP(s) = v.hp;
    }
    // The gauge step that follows every hit.
    static void clampHP() {
        // CalcDamage can leave HP below zero, 3 - 4 = -1 in the damage table, so tests clamp where
        // a later step compares or keeps the HP.
        for (int16_t s = 0; s <= 1; ++s) gnHP(s) = std::clamp(gnHP(s), int16_t(0), gnHPMax(s));
    }
};

// Damage is ability plus the attacker's combo; the score gains 100 per ability point and 500 per
// combo step, both counted before the combo rises. Ability 3 with combo 1 takes 10 HP to 6 and
// scores 300 + 500 = 800. Kajiba adds 2 damage below a fifth of the maximum: 3 + 2 + 2 = 7 at 1 HP
// of 10, but 5 at 2 HP.
TEST_F(Hit, DamageScoreAndCombos) {
    struct Case {
        const char* what;
        int16_t m; // attacker
        Side atk, def;
        int16_t hpMax;
        int16_t defHP, score, atkCombo, defCombo, end, event;
    };
    const int16_t T = VB_TRUE, F = VB_FALSE;
    // A knockout earns extra: ability 4 with combo 1 is worth 900, and an attacker at its full 20
    // HP gets 3900. Positive is judged on the HP after the hit: 7 - 2 = 5 of 10 keeps the combo,
    // 10 - 4 = 6 loses it. Armour raises the event flag on side 1 but not on side 0.
    const Case cases[] = {
        {"plain hit", 0, {4, 0, 0, 10}, {3, 1, 0, 10}, 10, 6, 400, 1, 0, F, F},
        {"combo adds to damage and score", 0, {3, 1, 0, 10}, {3, 0, 0, 10}, 10, 6, 800, 2, 0, F, F},
        {"armour ignores the combo", 0, {4, 3, 0, 10}, {3, 0, 4, 10}, 10, 6, 1900, 4, 0, F, T},
        {"armour for 2P", 1, {4, 3, 0, 10}, {3, 0, 4, 10}, 10, 6, 1900, 4, 0, F, F},
        {"kajiba below a fifth", 0, {3, 2, 3, 1}, {3, 0, 0, 10}, 10, 3, 1300, 3, 0, F, T},
        {"kajiba at a fifth", 0, {3, 2, 3, 2}, {3, 0, 0, 10}, 10, 5, 1300, 3, 0, F, T},
        {"speed star", 0, {4, -1, 5, 10}, {3, 2, 0, 10}, 10, 7, -100, -1, 0, F, T},
        {"ogre power", 1, {4, 2, 6, 10}, {3, 0, 0, 10}, 10, 4, 1400, 2, 0, F, F},
        {"combo attack", 0, {3, 0, 1, 10}, {3, 0, 0, 10}, 10, 7, 300, 2, 0, F, F},
        {"combo attack past 2", 0, {3, 1, 1, 10}, {3, 0, 0, 10}, 10, 6, 800, 3, 0, F, T},
        {"combo attack past 2 by 2P", 1, {3, 1, 1, 10}, {3, 0, 0, 10}, 10, 6, 800, 3, 0, F, F},
        {"my pace 1P", 0, {3, 0, 8, 10}, {3, 0, 0, 10}, 10, 7, 300, 1, 0, F, T},
        {"my pace 2P", 1, {3, 0, 8, 10}, {3, 0, 0, 10}, 10, 7, 300, 1, 0, F, F},
        {"positive keeps at half", 1, {2, 0, 0, 10}, {3, 3, 7, 6}, 10, 4, 200, 1, 3, F, T},
        {"positive keeps at exactly half", 1, {2, 0, 0, 10}, {3, 3, 7, 7}, 10, 5, 200, 1, 3, F, T},
        {"positive loses above half", 0, {4, 0, 0, 10}, {3, 3, 7, 10}, 10, 6, 400, 1, 0, F, F},
        {"knockout at full HP", 0, {4, 1, 0, 20}, {3, 0, 0, 5}, 20, 0, 3900, 2, 0, T, F},
        {"knockout when hurt", 1, {4, 0, 0, 5}, {3, 2, 0, 3}, 20, -1, 900, 1, 0, T, F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs SetUp once per test, so without this call one case's score would carry
        // into the next.
        SetUp();
        const int16_t d = int16_t(1 - c.m);
        gnHPMax(0) = gnHPMax(1) = c.hpMax;
        setSide(c.m, c.atk);
        setSide(d, c.def);
        gnLRFLG = c.m;
        CalcDamage();
        EXPECT_EQ(gnHP(d), c.defHP);
        EXPECT_EQ(gnHP(c.m), c.atk.hp);
        EXPECT_EQ(gnScore(c.m), c.score);
        EXPECT_EQ(gnScore(d), 0);
        EXPECT_EQ(gnRenzoku(c.m), c.atkCombo);
        EXPECT_EQ(gnRenzoku(d), c.defCombo);
        EXPECT_EQ(gnBattleEnd, c.end);
        EXPECT_EQ(gnSkillEvent, c.event);
        EXPECT_EQ(gnWazaNo, c.end == T ? 5 : 0);
    }
}

// gnLRFLG stays 0 from the reset, so side 0 strikes twice. The second hit reads slot 1 and adds
// the combo left by the first: 3 + 1 = 4 takes 6 HP to 2.
TEST_F(Hit, OneSideAttacksAcrossExchanges) {
    // POW 4, then DEX 3 with the combo of the first hit.
    gnSlotAbl(0, 0) = 4;
    gnSlotAbl(0, 1) = 3;
    gnRenzoku(1) = 2;
    gnAtkKind(0) = 1;
    CalcDamage();
    EXPECT_EQ(gnHP(1), 6);
    EXPECT_EQ(gnScore(0), 400);
    EXPECT_EQ(gnRenzoku(0), 1);
    EXPECT_EQ(gnRenzoku(1), 0);
    gnAtkKind(0) = 2;
    CalcDamage();
    EXPECT_EQ(gnHP(1), 2);
    EXPECT_EQ(gnScore(0), 400 + 300 + 500);
    EXPECT_EQ(gnRenzoku(0), 2);
}

// The end flag starts true to prove that CalcDamage clears it even when no side attacks.
TEST_F(Hit, BlockedExchangeChangesNothingButTheEnd) {
    gnLRFLG = 2;
    gnBattleEnd = VB_TRUE;
    gnRenzoku(0) = 3;
    CalcDamage();
    EXPECT_EQ(gnBattleEnd, VB_FALSE);
    EXPECT_EQ(gnHP(0), 10);
    EXPECT_EQ(gnHP(1), 10);
    EXPECT_EQ(gnRenzoku(0), 3);
    EXPECT_EQ(gnScore(0) + gnScore(1), 0);
}

TEST_F(Hit, CommandIsTheLastRangeHoldingAbilityPlusCombo) {
    // Ranges: 0 -> 0..2, 1 -> 3..6, 2 -> 5..8, 3 -> 9..99, 4 unused (0..0 from the defaults
    // would match b = 0, so it gets an empty range).
    const int16_t ranges[5][2] = {{0, 2}, {3, 6}, {5, 8}, {9, 99}, {1, 0}};
    struct Case {
        int16_t abl, combo, skill, defSkill, hp, end, expected;
    };
    // With armour, 5 + 3 = 8 gives command 2, where the raised combo would make 9 and command 3.
    // With kajiba, 3 + 1 = 4 gives 1, where its 2 extra damage would make 6 and command 2. A
    // decided round takes 5 whatever the sum.
    const Case cases[] = {
        {2, 0, 0, 0, 10, VB_FALSE, 0}, {3, 0, 0, 0, 10, VB_FALSE, 1},
        {4, 1, 0, 0, 10, VB_FALSE, 2}, // 5 lies in 1 and 2: the last wins
        {9, 0, 0, 0, 10, VB_FALSE, 3}, {-1, 0, 0, 0, 10, VB_FALSE, 0}, // no range: 0
        {5, 3, 0, 4, 10, VB_FALSE, 2}, // armour does not hide the combo; 9 after it rises
        {3, 1, 3, 0, 1, VB_FALSE, 1},  // kajiba's bonus does not
        {9, 0, 0, 0, 10, VB_TRUE, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "abl " << c.abl << " combo " << c.combo);
        SetUp();
        for (int16_t s = 0; s <= 1; ++s)
            for (int16_t i = 0; i <= 4; ++i) {
                gtCommand(s, i).nLo = ranges[i][0];
                gtCommand(s, i).nHi = ranges[i][1];
            }
        setSide(1, Side{c.abl, c.combo, c.skill, c.hp});
        setSide(0, Side{3, 0, c.defSkill, 10});
        gnLRFLG = 1;
        gnBattleEnd = c.end;
        SelectCommand();
        EXPECT_EQ(gnWazaNo, c.expected);
        // Through the hit: the combo is counted before it rises.
        if (c.end == VB_FALSE) {
            // CalcDamage must make the same choice itself, so the earlier answer is wiped. The
            // rows deal at most 9 damage to 10 HP, so none becomes a knockout with command 5.
            gnWazaNo = -1;
            CalcDamage();
            EXPECT_EQ(gnWazaNo, c.expected);
        }
    }
}

// While the debug window is visible, the attacking side's text box replaces the choice, even the 5
// of a decided round. An empty box raises a type mismatch; once the window is hidden, the box no
// longer counts.
TEST_F(Hit, DebugWindowOverridesTheCommand) {
    ShownMainWindow();
    LoadFrmDEBUG();
    frmDEBUG->txtWAZA(0).SetText("");
    frmDEBUG->txtWAZA(1).SetText("3");
    frmDEBUG->form.Show();
    gnLRFLG = 1;
    gnBattleEnd = VB_TRUE;
    SelectCommand();
    EXPECT_EQ(gnWazaNo, 3);
    gnLRFLG = 0;
    try {
        SelectCommand();
        ADD_FAILURE() << "an empty box is no number";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ERR_TYPE_MISMATCH);
    }
    frmDEBUG->form.Hide();
    SelectCommand();
    EXPECT_EQ(gnWazaNo, 5);
}

TEST_F(Hit, FixedCombosAtRedraw) {
    const int16_t skills[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int16_t skill : skills) {
        gnSlotAbl(0, 3) = skill;
        // Even values give 2P skill 6, which fixes the combo at 2, and odd ones skill 5, which
        // fixes it at -1.
        gnSlotAbl(1, 3) = 6 - skill % 2; // 2P alternates ogre and speed
        gnRenzoku(0) = gnRenzoku(1) = 4;
        SetFixedCombo();
        EXPECT_EQ(gnRenzoku(0), skill == 5 ? -1 : skill == 6 ? 2 : 4) << skill;
        EXPECT_EQ(gnRenzoku(1), skill % 2 ? -1 : 2) << skill;
    }
}

// Block and revival flash and sound for a second; a skip request cuts the wait.
class HitShow : public Hit {
  protected:
    void SetUp() override {
        UseManualClock(); // its waits pass at once, to the millisecond
        Hit::SetUp();
        ShownMainWindow();
        gsDataPath = "/data";
        gnSkipEnable = gnSkipFlg = VB_TRUE;
    }
};

// A block adds one combo to each side with skill 0: {0, 5} takes 1P from 1 to 2 and leaves 2P at
// 0. The event flag follows 1P alone, so {3, 0} leaves it false.
TEST_F(HitShow, BlockGivesSamuraiMightACombo) {
    struct Case {
        int16_t skill0, skill1, combo0, combo1, event;
    };
    const Case cases[] = {
        {0, 0, 2, 1, VB_TRUE},
        {3, 0, 1, 1, VB_FALSE},
        {0, 5, 2, 0, VB_TRUE},
        {7, 8, 1, 0, VB_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skill0 << "," << c.skill1);
        Hit::SetUp();
        gnSlotAbl(0, 3) = c.skill0;
        gnSlotAbl(1, 3) = c.skill1;
        gnRenzoku(0) = 1;
        gnRenzoku(1) = 0;
        gnLRFLG = 2;
        gtSE(1).sPath = "";
        BlockEffect();
        EXPECT_EQ(gnRenzoku(0), c.combo0);
        EXPECT_EQ(gnRenzoku(1), c.combo1);
        EXPECT_EQ(gnSkillEvent, c.event);
        EXPECT_EQ(gtSE(1).sPath, "/data\\wav\\se0013.wav");
        EXPECT_EQ(gnHP(0) + gnHP(1), 20);
    }
}

// Ability 9 against 4 HP is a knockout. CheckRevive takes the end back and marks the side in
// gnRevived but leaves its HP at 0, so the next hit ends the round. The mark outlives InitRound;
// InitBattle clears it.
TEST_F(HitShow, ResurrectionCancelsTheFirstKnockoutOnly) {
    struct Case {
        int16_t m, defSkill, event;
    };
    const Case cases[] = {{0, 2, VB_TRUE}, {1, 2, VB_FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        Hit::SetUp();
        InitBattle();
        // InitBattle takes the maximum from the setting, so the 10 used here is put back after it.
        gnHPMax(0) = gnHPMax(1) = 10;
        const int16_t d = int16_t(1 - c.m);
        setSide(c.m, Side{9, 0, 0, 10});
        setSide(d, Side{3, 0, c.defSkill, 4});
        gnLRFLG = c.m;
        gtSE(1).sPath = "";
        CalcDamage();
        clampHP();
        CheckRevive();
        EXPECT_EQ(gnBattleEnd, VB_FALSE);
        EXPECT_EQ(gnRevived(d), VB_TRUE);
        EXPECT_EQ(gnHP(d), 0);
        EXPECT_EQ(gnSkillEvent, c.event);
        EXPECT_EQ(gtSE(1).sPath, "/data\\wav\\se0015.wav");
        // The round goes on; the next knockout ends it.
        CheckTurnLimit();
        EXPECT_EQ(gnBattleEnd, VB_FALSE);
        CalcDamage();
        clampHP();
        CheckRevive();
        EXPECT_EQ(gnBattleEnd, VB_TRUE);
        EXPECT_EQ(gnLRFLG, c.m);
        // A new round of the same battle keeps the revival spent.
        InitRound();
        setSide(c.m, Side{9, 0, 0, 10});
        setSide(d, Side{3, 0, c.defSkill, 4});
        gnLRFLG = c.m;
        CalcDamage();
        CheckRevive();
        EXPECT_EQ(gnBattleEnd, VB_TRUE);
    }
}

TEST_F(HitShow, NoRevivalWithoutTheSkillOrTheKnockout) {
    gnSlotAbl(1, 3) = 2;
    gnHP(1) = 0;
    CheckRevive(); // the round is not decided
    EXPECT_EQ(gnRevived(1), VB_FALSE);
    gnSlotAbl(1, 3) = 7;
    gnBattleEnd = VB_TRUE;
    CheckRevive();
    EXPECT_EQ(gnBattleEnd, VB_TRUE);
    EXPECT_EQ(gnRevived(1), VB_FALSE);
}

// At or past the limit the side with more HP wins, and a tie goes to side 0. A limit of 0 means
// none. The 9 is no side and shows that gnLRFLG was left alone.
TEST_F(Hit, TurnLimitDecidesTheRound) {
    struct Case {
        int16_t limit, turn, hp0, hp1, end, winner;
    };
    const Case cases[] = {
        {10, 10, 5, 5, VB_TRUE, 0}, {10, 10, 3, 7, VB_TRUE, 1}, {10, 12, 7, 3, VB_TRUE, 0},
        {10, 9, 3, 7, VB_FALSE, 9}, {0, 40, 3, 7, VB_FALSE, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << "/" << c.turn);
        gnTurnLimit = c.limit;
        gnTurn = c.turn;
        gnHP(0) = c.hp0;
        gnHP(1) = c.hp1;
        gnBattleEnd = VB_FALSE;
        gnLRFLG = 9;
        CheckTurnLimit();
        EXPECT_EQ(gnBattleEnd, c.end);
        EXPECT_EQ(gnLRFLG, c.winner);
    }
    // A revived 2P at 0 HP knocks 1P out on the last turn: the knockout decides.
    gnTurnLimit = 10;
    gnTurn = 10;
    gnHP(0) = 2;
    gnHP(1) = 0;
    // The hit takes 1P from 2 to -2, clamped to 0 and so level with 2P. A tie would go to side 0,
    // so the 1 expected below proves that a decided round is not judged again.
    gnSlotAbl(1, 0) = 4;
    gnLRFLG = 1;
    CalcDamage();
    clampHP();
    CheckTurnLimit();
    EXPECT_EQ(gnBattleEnd, VB_TRUE);
    EXPECT_EQ(gnLRFLG, 1);
}

// The order of the rows matters: 3 and -1 are unknown settings and keep the 40 that setting 2
// left. The setting is global, so it is saved here and restored at the end.
TEST_F(Hit, BattleAndRoundStart) {
    const int16_t saved = gtSetting.nHP;
    const struct {
        int16_t setting, hpMax;
    } cases[] = {{0, 10}, {1, 20}, {2, 40}, {3, 40}, {-1, 40}}; // others keep the last
    for (auto c : cases) {
        gtSetting.nHP = c.setting;
        gnRevived(0) = gnRevived(1) = VB_TRUE;
        gnRoundWin(0) = 2;
        gnRoundWin(1) = 1;
        gnSkillEvent = VB_TRUE;
        gnScore(0) = 1234;
        gnTotalWin(1) = 5;
        InitBattle();
        for (int16_t s = 0; s <= 1; ++s) {
            EXPECT_EQ(gnHPMax(s), c.hpMax) << c.setting;
            EXPECT_EQ(gnRevived(s), VB_FALSE);
            EXPECT_EQ(gnRoundWin(s), 0);
        }
        EXPECT_EQ(gnSkillEvent, VB_FALSE);
        EXPECT_EQ(gnScore(0), 1234); // the course's to reset
        EXPECT_EQ(gnTotalWin(1), 5);
    }
    // An unknown setting before any battle has set a maximum: the default's, never 0 HP.
    gnHPMax(0) = gnHPMax(1) = 0;
    gtSetting.nHP = 5;
    InitBattle();
    EXPECT_EQ(gnHPMax(0), 20);
    EXPECT_EQ(gnHPMax(1), 20);
    gtSetting.nHP = 2;
    InitBattle();
    gnLRFLG = 0;
    gnTurn = 7;
    gnBattleEnd = VB_TRUE;
    gnHP(0) = -3;
    gnRenzoku(1) = -1;
    gnAtkKind(0) = 3;
    InitRound();
    for (int16_t s = 0; s <= 1; ++s) {
        EXPECT_EQ(gnHP(s), 40);
        EXPECT_EQ(gnRenzoku(s), 0);
        EXPECT_EQ(gnAtkKind(s), 0);
    }
    EXPECT_EQ(gnLRFLG, 2);
    EXPECT_EQ(gnTurn, 0);
    EXPECT_EQ(gnBattleEnd, VB_FALSE);
    gtSetting.nHP = saved;
}

} // namespace
