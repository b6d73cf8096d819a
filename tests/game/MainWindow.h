// The game's main window with its layers, shown (offscreen), for tests that draw on it or
// click and type into it. The window outlives the tests of one process; the layers' roles
// are game state, put back after every reset.
#pragma once
#include "game/core/frmMAIN.h"
#include "game/screens/modLAYERS.h"

inline tFrmMAIN& ShownMainWindow() {
    LoadFrmMAIN();
    if (!frmMAIN->PIC.Exists(1))
        CreateLayers();
    else
        SetLayerRoles();
    frmMAIN->form.SetClientSize(582, 413);
    frmMAIN->form.Show();
    return *frmMAIN;
}
