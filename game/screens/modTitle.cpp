#include "game/screens/modTitle.h"
#include "common/modCOMMON.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/TYPE_MAIN.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modLAYERS.h"
#include "platform/Files.h"
#include <cmath>

namespace {
constexpr int LOGO_W = 356, LOGO_H = 72;
}

void InitGamen(bool keepLayers) {
    if (!keepLayers) ClearLayers();
    PictureBox& screen = frmMAIN->PIC(1);
    screen.Move(0, 0, frmMAIN->form.ClientWidth(), frmMAIN->form.ClientHeight());
    screen.SetVisible(true);
    PictureBox& logo = frmMAIN->PIC(2);
    logo.SetWidth(LOGO_W);
    logo.SetHeight(LOGO_H);
    logo.LoadPicture(FindPicFile(PathJoin(gsDataPath, "CG\\LOGO.BMP")));
    LoadPicInit();
}

void PutLogo() {
    int x = int(std::nearbyint((frmMAIN->form.ClientWidth() - LOGO_W) / 2.0));
    int y = int(std::nearbyint((frmMAIN->form.ClientHeight() - LOGO_H) / 2.0));
    BitBlt(frmMAIN->PIC(1).surface(), x, y, LOGO_W, LOGO_H, frmMAIN->PIC(2).surface(), 0, 0,
           ROP_COPY);
    frmMAIN->PIC(1).Refresh();
    WaitTime(10);
}

void SetTitleMenu(VbArray<tMenuItem>& items) {
    bool manual = FileExists(PathJoin(gsDataPath, gsProject + "\\man.html"));
    items.ReDim(0, 5);
    items(0) = {"１Ｐモード", 0, 3100};
    items(1) = {"チャレンジ", 0, 3400};
    items(2) = {"マニュアル", int16_t(manual ? 0 : 1), 6000};
    items(3) = {"オプション", 0, 5000};
    items(4) = {"ＷＥＢサイト", 0, 7000};
    items(5) = {"終了", 0, 9999};
}

int16_t Main_Title() {
    InitGamen();
    PutLogo();
    if (gnMode == 9999) return 9999;
    frmMAIN->PIC(1).LoadPicture(FindPicFile(PathJoin(gsDataPath, gsProject + "\\TITLE.BMP")));
    LoadSE(1, "WAV\\SE0001.WAV");
    VbArray<tMenuItem> items;
    SetTitleMenu(items);
    PlayMusic(1);

    // Presses made before the menu (on the screen before, during the logo) do not choose.
    ClearKey();
    int16_t result;
    int16_t chosen = SelectMenu(3, 16, 16, items, VB_FALSE, 0, std::nullopt, 15);
    if (chosen == MENU_TIMEOUT) {
        gnSubMode = 1010;
        result = 1010;
    } else if (chosen == MENU_CLOSED) {
        result = 9999;
    } else {
        PlaySE(1, 1);
        WaitTime(5);
        int16_t code = items(chosen).nCode;
        if (code == 3100 || code == 3400) {
            gnIsChallenge = Flag(code == 3400);
            gnSubMode = 3100;
            result = 3000;
        } else {
            gnSubMode = 0;
            result = code;
        }
    }
    StopSE(1);
    StopMidi();
    frmMAIN->PIC(0).SetVisible(false);
    return result;
}
