/*
 * Creates the main window's numbered picture layers and its menu rows, and wipes the screen layers
 * between screens. CreateLayers fills the role table first, then loads the layers, the shared
 * pictures and the rows; SetLayerRoles can refill the table alone. ClearLayers stops at layer 20,
 * so what has been drawn on the layers from 101 up survives a change of screen.
 */
#include "game/screens/modLAYERS.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "platform/Forms.h"
#include <iterator>

namespace {
// Layer of each drawing role; entries 23 to 25 stay 0.
constexpr int16_t LAYER_ROLES[] = {7,   5,   111, 112, 103, 105, 107, 109, 104, 106, 108, 110,
                                   115, 116, 117, 118, 119, 121, 123, 125, 127, 129, 130};

bool isSheet(int n) {
    return (n >= 103 && n <= 110) || (n >= 115 && n <= 130);
}
} // namespace

void SetLayerRoles() {
    for (int i = 0; i < int(std::size(LAYER_ROLES)); ++i) gnLayer(i) = LAYER_ROLES[i];
}

void CreateLayers() {
    tFrmMAIN& m = *frmMAIN;
    SetLayerRoles();
    // Runs through 1..20, jumps from 20 to 101 and goes on to 130; layer 0 is not loaded here.
    for (int n = 1; n <= 130; n = n == 20 ? 101 : n + 1) {
        PictureBox& pic = m.PIC.Load(n);
        pic.Move(0, 0, 32, 32);
        pic.ZOrder(Z_BACK);
    }
    // Off-screen sheets: their bitmaps are made only when something is drawn into them.
    for (int n : m.PIC.Indices())
        if (isSheet(n)) m.PIC(n).Move(0, 0, 1000, 2000);
    LoadPicInit();
    Font rowFont = m.lblPIC(0).GetFont();
    rowFont.size = FontPoints(12);
    for (int i = 0; i <= 9; ++i) {
        Label& row = m.lblPIC.Load(i);
        row.Move(8, 25 * i + 8, 403, 25);
        row.SetBackColor(0x000000);
        row.SetForeColor(0xFFFFFF);
        row.SetFont(rowFont);
    }
}

void ClearLayers(uint32_t backColor) {
    for (int n = 0; n <= 20; ++n) {
        PictureBox& pic = frmMAIN->PIC(n);
        pic.SetBackColor(backColor);
        pic.Cls();
        pic.ClearPicture();
        pic.SetVisible(false);
    }
}
