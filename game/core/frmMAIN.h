// The game's main window: the layers, the menu rows, the typing frame, and the
// handlers that turn the player's keys and clicks into the input state.
#pragma once
#include "platform/Forms.h"
#include <memory>

struct tFrmMAIN {
    Form form;
    ControlArray<PictureBox> PIC; // drawing layers; element 0 is the menu box
    ControlArray<Label> lblPIC;   // the menu box's rows
    Timer tmrMUSIC{500};          // music watchdog
    // Battle and course display.
    std::unique_ptr<Frame> fraTYPES;
    ControlArray<TextBox> txtINPUT;
    ControlArray<Label> lblEXNAME;
    std::unique_ptr<Label> lblTITLE;
    std::unique_ptr<Label> lblGUIDE; // the romaji still to type (F2 shows or hides it)
    ControlArray<Label> lblABL;
    ControlArray<Label> lblNames;
    ControlArray<PictureBox> picPOINT;
    ControlArray<Label> lblPOINT;
    std::unique_ptr<Label> lblLOADING;
    std::unique_ptr<Label> lblNOTICE; // a one-line notice at the foot of the window (F4)
    Timer tmrNOTICE{3000};            // hides the notice
};
extern tFrmMAIN* frmMAIN;

// Creates the window with its design-time controls (once).
void LoadFrmMAIN();

// What the window asks of the layers above it; the game's top sets each (TYPE_MAIN), and one
// not set is skipped. gpInputTaken: every key and click goes elsewhere (a paused battle takes
// them to resume). gpKeyTaken: a key for the battle and the typing first (pause, the romaji
// guide, the way of typing); true when it was taken and the game sees no press.
// gpSetUpEntryBox: the person's entry box gets what composes its typing. gpFocusChange: the
// window gained or lost the keyboard. gpMusicTimer: the music watchdog's tick. gpCloseSound:
// the window closes, the music and the effects stop. gpLoadSettings: the settings beyond the
// original's (volumes, auto-pause, colour set) are read as the window is created.
// gpToggleStats: F3 shows or hides the statistics window. gpShowSettings: the settings window,
// modal until it is closed (SETTINGS_KEY, and the options' row).
extern bool (*gpInputTaken)();
extern bool (*gpKeyTaken)(int16_t keyCode);
extern void (*gpSetUpEntryBox)(TextBox& box);
extern void (*gpFocusChange)(bool active);
extern void (*gpMusicTimer)();
extern void (*gpCloseSound)();
extern void (*gpLoadSettings)();
extern void (*gpToggleStats)();
extern void (*gpShowSettings)();

// The key that opens the settings window from anywhere in the game.
constexpr int16_t SETTINGS_KEY = 112; // F1

// Event handlers; the window's events call them, and tests may too.
void frmMAIN_KeyDown(int16_t keyCode);
void frmMAIN_KeyUp(int16_t keyCode);
// Every key typed in the window, its controls included, goes to the two handlers above.
void TakeKeysToMain(Form& f);
// The multiple the game's small windows (settings, statistics) are shown at: the main
// window's, windowed or full screen, up to three; 1 without the main window.
int SmallWindowScale();
void frmMAIN_MouseDown(int16_t button);
void frmMAIN_MouseUp(int16_t button);
void PIC_MouseDown(int16_t index, int16_t button);
void PIC_MouseUp(int16_t index, int16_t button);
void lblPIC_MouseDown(int16_t index, int16_t button);
void lblPIC_MouseMove(int16_t index);
void lblPIC_MouseUp(int16_t index, int16_t button);
// Shows a one-line notice at the foot of the window for a few seconds.
void ShowNotice(const std::string& text);
// Returns true to refuse the close (never).
bool frmMAIN_QueryUnload(int reason);
