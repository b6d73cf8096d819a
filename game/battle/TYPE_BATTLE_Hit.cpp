// Hit resolution: damage, combos, the command played, the score, the skills, revival and
// the turn limit.
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/GameState.h"
#include "game/core/frmDEBUG.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"

// Turns the winner of each typing race, held in gnLRFLG, into lost hit points, score and a command
// number. The battle loop calls InitBattle once, InitRound before each round, then CalcDamage,
// CheckRevive and CheckTurnLimit in that order for each exchange. They pass the verdict on through
// gnBattleEnd: a knockout sets it, a revival takes it back, and the turn limit may set it again.
// Combos in gnRenzoku carry over from one exchange to the next and feed both damage and score.
VbArray<int16_t> gnHP(0, 1);
VbArray<int16_t> gnHPMax(0, 1);
VbArray<int32_t> gnScore(0, 1);
VbArray<int16_t> gnRevived(0, 1);
VbArray<int16_t> gnRoundWin(0, 1);
VbArray<int32_t> gnTotalWin(0, 1);
int16_t gnWazaNo = 0;
int16_t gnBattleEnd = VB_FALSE;
int16_t gnTurnLimit = 0;
int16_t gnSkillEvent = VB_FALSE;

namespace {
StartValues startValues(gnHP, gnHPMax, gnScore, gnRevived, gnRoundWin, gnTotalWin, gnWazaNo,
                        gnBattleEnd, gnTurnLimit, gnSkillEvent);
} // namespace

void TYPE_BATTLE_Hit_Reset() {
    startValues.Restore();
}

namespace {

enum : int16_t {
    SKILL_SAMURAI = 0,
    SKILL_COMBO = 1,
    SKILL_RESURRECT = 2,
    SKILL_KAJIBA = 3,
    SKILL_ARMOR = 4,
    SKILL_SPEED = 5,
    SKILL_OGRE = 6,
    SKILL_POSITIVE = 7,
    SKILL_MYPACE = 8,
};

constexpr int16_t STATUS_PANEL = 4; // PIC(4) carries the skill banners

int16_t skillOf(int16_t side) {
    return gnSlotAbl(side, 3);
}

// The ability of the side's attack kind in this exchange.
int16_t abilityOf(int16_t side) {
    return gnSlotAbl(side, gnAtkKind(side) - 1);
}

void addScore(int16_t side, double points) {
    gnScore(side) = CLng(double(gnScore(side)) + points);
}

// The close of a skill's moment: two flashes and a sound held for a second.
void flashWithSound(const char* sound) {
    FlashScreen(2);
    LoadSE(1, sound);
    PlaySE(1, 1);
    WaitTime(10);
    StopSE(1);
}

} // namespace

void InitBattle() {
    static const int16_t HP_OF_SETTING[] = {10, 20, 40};
    bool known = gtSetting.nHP >= 0 && gtSetting.nHP <= 2;
    for (int16_t s = 0; s <= 1; ++s) {
        gnRevived(s) = VB_FALSE;
        // A setting outside 0..2 keeps the maximum of the previous battle.
        if (known)
            gnHPMax(s) = HP_OF_SETTING[gtSetting.nHP];
        else if (gnHPMax(s) <= 0)
            gnHPMax(s) = HP_OF_SETTING[1]; // no earlier battle: the default setting's
        gnRoundWin(s) = 0;
    }
    gnSkillEvent = VB_FALSE;
}

void InitRound() {
    for (int16_t s = 0; s <= 1; ++s) {
        gnHP(s) = gnHPMax(s);
        gnAtkKind(s) = 0;
        gnRenzoku(s) = 0;
    }
    gnLRFLG = 2;
    gnTurn = 0;
    gnBattleEnd = VB_FALSE;
}

// CalcDamage zeroes the loser's combo whatever its skill, so these values must be put back before
// the next hit counts them.
void SetFixedCombo() {
    for (int16_t s = 0; s <= 1; ++s) {
        if (skillOf(s) == SKILL_SPEED) gnRenzoku(s) = -1;
        if (skillOf(s) == SKILL_OGRE) gnRenzoku(s) = 2;
    }
}

void CalcDamage() {
    // Cleared before the return for a block, so that CheckRevive and CheckTurnLimit do not act on
    // an earlier result.
    gnBattleEnd = VB_FALSE;
    const int16_t m = gnLRFLG;
    if (m == 2) return;
    const int16_t d = int16_t(1 - m);
    const int16_t a = abilityOf(m);

    // With ability 3 and combo 2 the score gains 300 + 1000, and the plain damage is 5.
    addScore(m, a * 100.0);
    addScore(m, gnRenzoku(m) * 500.0);

    int16_t dmg = a;
    // Armor leaves the attacker's combo out of the damage, but not out of the score.
    if (skillOf(d) == SKILL_ARMOR) {
        if (m == 0) gnSkillEvent = VB_TRUE;
    } else {
        dmg = Add16(a, gnRenzoku(m));
    }
    if (skillOf(m) == SKILL_KAJIBA) {
        if (m == 0) gnSkillEvent = VB_TRUE;
        // Below a fifth of the maximum the combo counts once more: with 20 maximum, at 3 HP or
        // less, ability 3 and combo 2 deal 7.
        if (gnHPMax(m) / 5.0 > gnHP(m)) dmg = Add16(dmg, gnRenzoku(m));
    }
    gnHP(d) = Add16(gnHP(d), -dmg);

    if (gnHP(d) <= 0) {
        gnBattleEnd = VB_TRUE;
        addScore(m, gnHP(m) * 100.0);
        if (gnHP(m) >= gnHPMax(m)) addScore(m, 1000); // untouched attacker
    }

    // Must run before the combos change, as it picks by the combo this hit was made with.
    SelectCommand();

    if (skillOf(m) != SKILL_SPEED && skillOf(m) != SKILL_OGRE)
        gnRenzoku(m) = Add16(gnRenzoku(m), 1);
    else if (m == 0)
        gnSkillEvent = VB_TRUE;
    if (skillOf(m) == SKILL_MYPACE && m == 0) gnSkillEvent = VB_TRUE;

    // Tested after the damage: at 10 of 20 HP or less the combo survives the hit.
    if (skillOf(d) == SKILL_POSITIVE && gnHP(d) <= gnHPMax(d) / 2.0) {
        if (m == 1) gnSkillEvent = VB_TRUE;
    } else {
        gnRenzoku(d) = 0;
    }

    // Together with the step above this makes two per hit, so from 0 the combo passes 2 on the
    // second hit in a row.
    if (skillOf(m) == SKILL_COMBO) {
        gnRenzoku(m) = Add16(gnRenzoku(m), 1);
        if (gnRenzoku(m) > 2 && m == 0) gnSkillEvent = VB_TRUE;
    }
}

void SelectCommand() {
    const int16_t m = gnLRFLG;
    const int16_t b = Add16(abilityOf(m), gnRenzoku(m));
    if (gnBattleEnd == VB_TRUE) {
        gnWazaNo = 5;
    } else {
        gnWazaNo = 0;
        for (int16_t i = 0; i <= 4; ++i) {
            const tCommand& c = gtCommand(m, i);
            if (c.nLo <= b && b <= c.nHi) gnWazaNo = i;
        }
    }
    if (frmDEBUG && frmDEBUG->form.Visible()) gnWazaNo = CIntStr(frmDEBUG->txtWAZA(m).Text());
}

void BlockEffect() {
    SetFont(STATUS_PANEL, 10);
    for (int16_t i = 0; i <= 1; ++i) {
        if (skillOf(i) != SKILL_SAMURAI) continue;
        if (i == 0) gnSkillEvent = VB_TRUE;
        PutSkillBanner(i, "ＳＡＭＵＲＡＩ　ＭＩＧＨＴ！");
        gnRenzoku(i) = Add16(gnRenzoku(i), 1);
    }
    flashWithSound("WAV\\SE0013.WAV");
}

void CheckRevive() {
    if (gnBattleEnd != VB_TRUE) return;
    const int16_t m = gnLRFLG;
    const int16_t d = int16_t(1 - m);
    if (skillOf(d) != SKILL_RESURRECT || gnRevived(d) != VB_FALSE) return;
    gnRevived(d) = VB_TRUE;
    // HP is not refilled, so the next hit the side takes is a knockout again, this time a final
    // one.
    gnBattleEnd = VB_FALSE;
    if (m == 0) gnSkillEvent = VB_TRUE;
    SetFont(STATUS_PANEL, 10);
    PutSkillBanner(d, "復活！！");
    flashWithSound("WAV\\SE0015.WAV");
}

void CheckTurnLimit() {
    if (gnTurnLimit == 0 || gnTurn < gnTurnLimit) return;
    // A knockout on the last turn stands, even by a revived side at 0 HP.
    if (gnBattleEnd == VB_TRUE) return;
    gnBattleEnd = VB_TRUE;
    gnLRFLG = gnHP(0) < gnHP(1) ? 1 : 0;
}
