/*
 * Runs the title screen and turns the chosen menu row into the next game mode. Main_Title clears
 * the layers, shows the logo, loads the title picture into the same layer 1 and then waits in
 * SelectMenu on the rows from SetTitleMenu. Each row carries its mode as a code, so the result
 * does not depend on the row's position. A menu left alone until its timeout starts the demo.
 */
#include "game/screens/modTitle.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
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
    // Centres the logo: a client width of 640 gives (640 - 356) / 2 = 142.
    int x = int(std::nearbyint((frmMAIN->form.ClientWidth() - LOGO_W) / 2.0));
    int y = int(std::nearbyint((frmMAIN->form.ClientHeight() - LOGO_H) / 2.0));
    BitBlt(frmMAIN->PIC(1).surface(), x, y, LOGO_W, LOGO_H, frmMAIN->PIC(2).surface(), 0, 0,
           ROP_COPY);
    frmMAIN->PIC(1).Refresh();
    WaitTime(10);
}

void SetTitleMenu(VbArray<tMenuItem>& items) {
    bool manual = FileExists(PathJoin(gsDataPath, gsProject + "\\man.html"));
    items.ReDim(0, 7);
    items(0) = {"１Ｐモード", 0, SUBMODE_1P};
    items(1) = {"チャレンジ", 0, SUBMODE_CHALLENGE};
    items(2) = {"ネット対戦", 0, MODE_DUEL};
    items(3) = {"練習", 0, MODE_PRACTICE};
    // The middle field is 1 instead of 0 when the project has no man.html.
    items(4) = {"マニュアル", int16_t(manual ? 0 : 1), MODE_MANUAL};
    items(5) = {"オプション", 0, MODE_OPTION};
    items(6) = {"ＷＥＢサイト", 0, MODE_WEB};
    items(7) = {"終了", 0, MODE_END};
}

int16_t Main_Title() {
    InitGamen();
    PutLogo();
    // The window can be closed during the logo's wait; the menu, its sound and its music are then
    // not started.
    if (gnMode == MODE_END) return MODE_END;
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
        gnIsChallenge = VB_FALSE; // the demo is no challenge, whatever came before it
        gnSubMode = MODE_DEMO;
        result = MODE_DEMO;
    } else if (chosen == MENU_CLOSED) {
        result = MODE_END;
    } else {
        PlaySE(1, 1);
        WaitTime(5);
        int16_t code = items(chosen).nCode;
        if (code == SUBMODE_1P || code == SUBMODE_CHALLENGE) {
            gnIsChallenge = Flag(code == SUBMODE_CHALLENGE);
            // Both one-player rows run as the same course; only gnIsChallenge, set just above,
            // tells them apart afterwards.
            gnSubMode = SUBMODE_1P;
            result = MODE_COURSE;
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
