#include "game/battle/modCOURSE.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/TYPE_MAIN.h"
#include "game/data/TYPE_CHRDATA.h"

int16_t gnStage = 0;

namespace {
// TEMPORARY ROUTE until the course exists: one battle of character 0 (the player) against
// character 1, for "１Ｐモード" and the idle demo alike, then back to the title.
int16_t TemporaryOneBattleRoute() {
    for (int16_t s = 0; s <= 1; ++s) {
        gnSlotChr(s) = s;
        gnSlotVar(s) = 0;
        LoadBattleChr(gnSlotChr(s), gnSlotVar(s), s);
        gnSlotAbl(s, 3) = 0; // the character files carry no skill
        gnScore(s) = 0;
        gnTotalWin(s) = 0;
        gsAlgOverride(s) = "";
    }
    gnStage = 1;
    gnWinsNeeded = int16_t(gtSetting.nPoint + 1);
    gnTurnLimit = 0;
    gnRivalFlg = VB_FALSE;
    gnSkipEvent = VB_FALSE;
    // The idle demo keeps its sub-mode for the battle's own demo rules.
    if (gnSubMode != MODE_DEMO) gnSubMode = SUBMODE_1P;
    Main_Battle();
    gnSubMode = 0;
    return gnMode == MODE_END ? MODE_END : MODE_TITLE;
}
} // namespace

int16_t Main_Course() {
    return TemporaryOneBattleRoute();
}
