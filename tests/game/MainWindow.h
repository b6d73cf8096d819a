// The game's main window with its layers, shown (offscreen), for tests that draw on it or
// click and type into it.
#pragma once
#include "game/core/frmMAIN.h"
#include "game/screens/modLAYERS.h"

inline tFrmMAIN& ShownMainWindow() {
    LoadFrmMAIN();
    if (!frmMAIN->PIC.Exists(1)) CreateLayers();
    frmMAIN->form.SetClientSize(582, 413);
    frmMAIN->form.Show();
    return *frmMAIN;
}
