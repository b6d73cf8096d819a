// The settings window ("設定", F1, the options' last row but one, `keyduel --settings`): the
// volumes, the romaji guide, the way of typing (romaji or kana), the window's scale and full
// screen, auto-pause, the colour set and the list of the game's keys. Every value is kept in
// keyduel.ini and applied at once.
#pragma once
#include "platform/Forms.h"
#include <cstdint>
#include <memory>

// The settings beyond the original's, as read from keyduel.ini (see LoadFrmSETTINGSValues);
// auto-pause is the pause's own (modPAUSE.h's gbAutoPause), the colour set modCOLOURS.h's.
extern int16_t gnMusicVolume;  // percent, [Sound] Music
extern int16_t gnEffectVolume; // percent, [Sound] Effects

// Start values of the settings and no window (the file is read again by the next load).
void frmSETTINGS_Reset();
// Reads the settings of keyduel.ini and applies the volumes to the mixer.
void LoadFrmSETTINGSValues();

struct tFrmSETTINGS {
    Form form;
    ControlArray<Label> lblNAME; // row titles
    std::unique_ptr<Slider> sldMUSIC, sldEFFECT;
    std::unique_ptr<Label> lblMUSIC, lblEFFECT; // the volumes in percent
    std::unique_ptr<CheckBox> chkGUIDE, chkFULL, chkPAUSE;
    std::unique_ptr<ComboBox> cboINPUT, cboSCALE, cboCOLOUR;
    std::unique_ptr<Label> lblKEYS; // every key of the game and what it does
    std::unique_ptr<CommandButton> cmdCLOSE;
};
extern tFrmSETTINGS* frmSETTINGS;

// Shows the window modally (over the main window, at its scale) until it is closed.
void ShowFrmSETTINGS();
// `keyduel --settings`: the window alone, with the registered data folder's music and an
// effect to hear the volumes; returns the program's exit status.
int RunSettingsAlone();
// The key list shown in the window, one key and its use a line.
const char* SettingsKeyList();
