// Puts the main window back as the other tests expect it after a test drew the battle:
// layers black, empty and hidden, no borders, the stars and the typing frame hidden.
#pragma once
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modLAYERS.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "tests/game/MainWindow.h"
#include <string>

inline void PutAwayBattleScreen() {
    tFrmMAIN& m = *frmMAIN;
    ClearLayers(0x000000);
    for (int n = 0; n <= 20; ++n) m.PIC(n).SetBorder(false);
    for (int i = 0; i <= 1; ++i) m.picPOINT(i).SetVisible(false);
    m.fraTYPES->SetVisible(false);
}

// The end of a test that ran battles: music and mixer off, the window put away, the
// folder the mixer entered left, the input, modes and battle state back to the title's.
inline void EndBattleTest(const std::string& cwd) {
    StopMidi();
    PutAwayBattleScreen();
    CloseMixer();
    ChangeDir(cwd);
    ClearKey();
    gnMode = MODE_TITLE;
    gnSubMode = 0;
    gnStage = 0;
    TYPE_BATTLE_Reset();
}

// The demo folder's word lists and the shown main window with its pictures, no battle left
// over: where the tests that play at the window start.
inline tFrmMAIN& OpenDemoWindow() {
    gsDataPath = KEYDUEL_DEMO_DIR;
    gsProject = "DUEL";
    GetTextList();
    tFrmMAIN& m = ShownMainWindow();
    LoadPicInit();
    TYPE_BATTLE_Reset();
    return m;
}

// Character 0 (the player) against character 1, each as its first variant without a skill,
// loaded afresh when the battle starts.
inline void SlotTheFirstTwoFighters() {
    for (int16_t s = 0; s <= 1; ++s) {
        gnSlotChr(s) = s;
        gnSlotVar(s) = 0;
        LoadBattleChr(s, 0, s);
        gnSlotAbl(s, 3) = 0;
        gnLoadedChrNo(s) = -1;
    }
}
