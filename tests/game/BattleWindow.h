// Puts the main window back as the other tests expect it after a test drew the battle:
// layers black, empty and hidden, no borders, the stars and the typing frame hidden.
#pragma once
#include "game/core/frmMAIN.h"
#include "game/screens/modLAYERS.h"

inline void PutAwayBattleScreen() {
    tFrmMAIN& m = *frmMAIN;
    ClearLayers(0x000000);
    for (int n = 0; n <= 20; ++n) m.PIC(n).SetBorder(false);
    for (int i = 0; i <= 1; ++i) m.picPOINT(i).SetVisible(false);
    m.fraTYPES->SetVisible(false);
}
