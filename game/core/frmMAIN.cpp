/*
 * Builds the game's one main window and turns its key and mouse events into global input state
 * that other code polls. LoadFrmMAIN creates the controls and wires their events to the handlers
 * below, which first offer the input to the hooks and then record it. The hooks for settings,
 * focus, music and the entry box are read while the window is built, so they must be set before
 * LoadFrmMAIN; the others are looked up at each event and may change later.
 */
#include "game/core/frmMAIN.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmDEBUG.h"
#include "game/core/modEXTRA.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include <algorithm>
#include <cstdlib>
#include <string>

tFrmMAIN* frmMAIN = nullptr;
bool (*gpInputTaken)() = nullptr;
bool (*gpKeyTaken)(int16_t keyCode) = nullptr;
void (*gpSetUpEntryBox)(TextBox& box) = nullptr;
void (*gpFocusChange)(bool active) = nullptr;
void (*gpMusicTimer)() = nullptr;
void (*gpCloseSound)() = nullptr;
void (*gpLoadSettings)() = nullptr;
void (*gpToggleStats)() = nullptr;
void (*gpShowSettings)() = nullptr;

namespace {
Font gothic(double size, bool bold = false) {
    Font f;
    f.size = size;
    f.bold = bold;
    return f;
}

// Returns the label so that a caller can chain an alignment or caption onto the placement.
Label& placeLabel(Label& l, int x, int y, int w, int h, double size, bool bold = false) {
    l.Move(x, y, w, h);
    l.SetFont(gothic(size, bold));
    return l;
}

void buildTypingFrame(tFrmMAIN& m) {
    m.fraTYPES = std::make_unique<Frame>(&m.form);
    Frame& fr = *m.fraTYPES;
    fr.Move(9, 321, 565, 88);
    fr.SetBackColor(0x000000);
    fr.SetForeColor(0xFFFFFF);
    fr.SetVisible(false);

    // The factories keep a reference to the frame, so fraTYPES must not be replaced while these
    // arrays can still load elements.
    m.lblEXNAME.SetFactory([&fr](int i) { return std::make_unique<Label>(&fr, i); });
    m.txtINPUT.SetFactory([&fr](int i) { return std::make_unique<TextBox>(&fr, i); });
    m.lblABL.SetFactory([&fr](int i) { return std::make_unique<Label>(&fr, i); });
    m.lblNames.SetFactory([&fr](int i) { return std::make_unique<Label>(&fr, i); });
    for (int i = 0; i <= 1; ++i) {
        int x = i == 0 ? 72 : 285;
        Label& word = placeLabel(m.lblEXNAME.Load(i), x, 10, 200, 18, 9);
        word.SetBackColor(0x000000);
        word.SetForeColor(0xFFFFFF);
        TextBox& box = m.txtINPUT.Load(i);
        // The person's box composes the kana of the word being typed.
        if (i == 0 && gpSetUpEntryBox) gpSetUpEntryBox(box);
        box.Move(x, 34, 200, 18);
        box.SetFont(gothic(9));
    }
    // The romaji guide: under the person's box, left of the title, on two short lines.
    m.lblGUIDE = std::make_unique<Label>(&fr);
    // Ends at x 175 (72 + 103), one pixel short of the title, so the two do not overlap.
    placeLabel(*m.lblGUIDE, 72, 55, 103, 30, 9);
    m.lblGUIDE->SetBackColor(0x000000);
    m.lblGUIDE->SetForeColor(0xC0C0C0);
    m.lblGUIDE->SetVisible(false);
    m.lblTITLE = std::make_unique<Label>(&fr);
    placeLabel(*m.lblTITLE, 176, 60, 207, 19, 12, true).SetAlignment(2);
    m.lblTITLE->SetBackColor(0x000000);
    m.lblTITLE->SetForeColor(0xFFFFFF);
    for (int i = 0; i <= 5; ++i) {
        // Elements 0 to 2 form the left column and 3 to 5 the right; element 4, for example, lands
        // at x 507, y 42.
        int x = i < 3 ? 15 : 507;
        Label& a = placeLabel(m.lblABL.Load(i), x, 24 + 18 * (i % 3), 34, 16, 9, true);
        a.SetBackColor(0xFFC0C0);
        a.SetAlignment(2);
    }
    placeLabel(m.lblNames.Load(0), 6, 6, 55, 16, 9).SetCaption("SKILL");
    placeLabel(m.lblNames.Load(1), 492, 6, 64, 16, 9).SetCaption("SKILL");
    for (int i = 0; i <= 1; ++i) {
        m.lblNames(i).SetBackColor(0x000000);
        m.lblNames(i).SetForeColor(0xFFFFFF);
    }
}

void buildPointBoxes(tFrmMAIN& m) {
    m.picPOINT.SetFactory([&m](int i) { return std::make_unique<PictureBox>(&m.form, i); });
    // The label's parent is looked up by index, so picPOINT(i) has to be loaded before
    // lblPOINT(i), as the loop does.
    m.lblPOINT.SetFactory([&m](int i) { return std::make_unique<Label>(&m.picPOINT(i), i); });
    for (int i = 0; i <= 1; ++i) {
        PictureBox& p = m.picPOINT.Load(i);
        p.Move(63 + 252 * i, 49, 201, 13);
        p.SetBackColor(0x000000);
        p.SetVisible(false);
        Label& l = m.lblPOINT.Load(i);
        l.Move(0, 0, 201, 13);
        l.SetFont(gothic(9));
        l.SetBackColor(0x000000);
        l.SetForeColor(0x00FFFF);
    }
}
} // namespace

void LoadFrmMAIN() {
    if (frmMAIN) return;
    // From here frmMAIN is no longer null though its controls are still to come, so a hook called
    // during the build must not use them; lblNOTICE, which ShowNotice needs, is made near the end.
    frmMAIN = new tFrmMAIN;
    tFrmMAIN& m = *frmMAIN;
    Form& f = m.form;
    f.SetBackColor(0x000000);
    TakeKeysToMain(f);
    f.onMouseDown = [](int b) { frmMAIN_MouseDown(int16_t(b)); };
    f.onMouseUp = [](int b) { frmMAIN_MouseUp(int16_t(b)); };
    f.onQueryUnload = frmMAIN_QueryUnload;
    // The window may be shown enlarged or full screen; the player's choice is kept.
    f.EnablePixelScaling();
    // Text that is not a number gives scale 0, the same as no stored value.
    f.SetPixelScale(std::atoi(GetExtraSetting("window", "scale", "0").c_str()),
                    GetExtraSetting("window", "fullscreen") == "1");
    // Attached after the stored scale is applied, so a change raised by that call is not written
    // back.
    f.onPixelScaleChange = [](int scale, bool fullScreen) {
        SaveExtraSetting("window", "scale", std::to_string(scale));
        SaveExtraSetting("window", "fullscreen", fullScreen ? "1" : "0");
    };
    if (gpLoadSettings) gpLoadSettings(); // the volumes, auto-pause and the colour set
    if (gpFocusChange) SetAppFocusHandler(gpFocusChange);

    // Elements loaded at run time start as hidden copies of the design-time element 0.
    m.PIC.SetFactory([&m, &f](int i) {
        auto p = std::make_unique<PictureBox>(&f, i);
        // Element 0 has no model to copy. Later elements take its look at the moment they load, so
        // a change to element 0 does not reach those already loaded.
        if (m.PIC.Exists(0)) {
            PictureBox& model = m.PIC(0);
            p->SetBackColor(model.BackColor());
            p->SetForeColor(model.ForeColor());
            p->SetFont(model.GetFont());
        }
        p->SetVisible(false);
        p->onMouseDown = [i](int b) { PIC_MouseDown(int16_t(i), int16_t(b)); };
        p->onMouseUp = [i](int b) { PIC_MouseUp(int16_t(i), int16_t(b)); };
        return p;
    });
    // The menu box and its first row exist from the start.
    PictureBox& menu = m.PIC.Load(0);
    menu.SetBackColor(0x000000);
    menu.SetForeColor(0x000000);
    m.lblPIC.SetFactory([&m](int i) {
        // Rows are children of the menu box, which is why PIC(0) is loaded before the first row.
        auto l = std::make_unique<Label>(&m.PIC(0), i);
        if (m.lblPIC.Exists(0)) {
            Label& model = m.lblPIC(0);
            l->SetBackColor(model.BackColor());
            l->SetForeColor(model.ForeColor());
            l->SetFont(model.GetFont());
        }
        l->SetVisible(false);
        l->onMouseDown = [i](int b) { lblPIC_MouseDown(int16_t(i), int16_t(b)); };
        l->onMouseUp = [i](int b) { lblPIC_MouseUp(int16_t(i), int16_t(b)); };
        l->onMouseMove = [i] { lblPIC_MouseMove(int16_t(i)); };
        return l;
    });
    Label& row = m.lblPIC.Load(0);
    row.SetBackColor(0x000000);
    row.SetForeColor(0xFFFFFF);

    m.tmrMUSIC.SetEnabled(false);
    if (gpMusicTimer) m.tmrMUSIC.onTimer = gpMusicTimer;

    buildTypingFrame(m);
    buildPointBoxes(m);
    m.lblLOADING = std::make_unique<Label>(&f);
    m.lblLOADING->Move(141, 190, 300, 24);
    m.lblLOADING->SetFont(gothic(12, true));
    m.lblLOADING->SetBackColor(0x000000);
    m.lblLOADING->SetForeColor(0xFFFFFF);
    m.lblLOADING->SetAlignment(2);
    m.lblLOADING->SetCaption("戦わなければ生き残れない!?");
    m.lblLOADING->SetVisible(false);
    m.lblNOTICE = std::make_unique<Label>(&f);
    m.lblNOTICE->Move(0, 395, 582, 18);
    m.lblNOTICE->SetFont(gothic(9));
    m.lblNOTICE->SetBackColor(0x000000);
    m.lblNOTICE->SetForeColor(0x00FFFF);
    m.lblNOTICE->SetAlignment(2);
    m.lblNOTICE->SetVisible(false);
    // Switching itself off on the first tick makes the timer run once per notice.
    m.tmrNOTICE.onTimer = [] {
        frmMAIN->tmrNOTICE.SetEnabled(false);
        frmMAIN->lblNOTICE->SetVisible(false);
    };
}

// Before the window exists the text is dropped. A second notice replaces the first and gets the
// full time.
void ShowNotice(const std::string& text) {
    if (!frmMAIN) return;
    frmMAIN->lblNOTICE->SetCaption(text);
    frmMAIN->lblNOTICE->SetVisible(true);
    frmMAIN->lblNOTICE->ZOrder(Z_FRONT);
    frmMAIN->tmrNOTICE.SetEnabled(true); // counts afresh
}

namespace {
// The presses kept for the polling loops; a few are enough, so an unread backlog stays small.
constexpr size_t MAX_KEPT_PRESSES = 16;

// Any key or click ends the idle demo at once: its waits and scripts end as a skip ends them.
void endDemo() {
    // Does nothing outside the demo, or while skipping is disabled.
    if (gnSubMode == MODE_DEMO && gnSkipEnable == VB_TRUE) gnSkipFlg = VB_TRUE;
}

// Keeps the latest click apart from gnMouseButton, which is cleared on release, so a quick click
// between two polls is not lost. Index -1 means the click was not on a menu row.
void keepClick(int16_t button, int16_t index) {
    gnMouseClick = button;
    gnMouseClickIndex = index;
    endDemo();
}
} // namespace

// Order matters: a key taken by either hook leaves no trace in the input state. F10 and F3 do
// their work and are still recorded as presses, unlike the settings key.
void frmMAIN_KeyDown(int16_t keyCode) {
    if (gpInputTaken && gpInputTaken()) return;
    if (gpKeyTaken && gpKeyTaken(keyCode)) return;
    if (keyCode == KEY_F10) {
        ToggleFrmDEBUG();
    } else if (keyCode == KEY_F3) {
        if (gpToggleStats) gpToggleStats();
    } else if (keyCode == SETTINGS_KEY) {
        if (gpShowSettings) gpShowSettings();
        return; // the window took the keys; the game sees no press
    } else if (keyCode == KEY_ESCAPE && (gnSkipEnable == VB_TRUE || gnSubMode == MODE_DEMO)) {
        // Esc skips a scene where skipping is enabled, and the idle demo's scripts always.
        gnSkipFlg = VB_TRUE;
    }
    // Placed after the settings key's return, so opening the settings does not end the demo.
    endDemo();
    gnKeyCode = keyCode;
    // Each event adds three characters: key code 13 becomes "K0D".
    gsInputQue += "K" + Right("0" + Hex(keyCode), 2);
    // A new press, not the system's repeat of the key held.
    if (keyCode != gnKeyDown) {
        // Two characters a press: at 32 characters the oldest press goes before the new one is
        // added.
        if (gsKeyPress.size() >= 2 * MAX_KEPT_PRESSES) gsKeyPress.erase(0, 2);
        gsKeyPress += Right("0" + Hex(keyCode), 2);
    }
    // Must follow the comparison above, or no press would ever count as new.
    gnKeyDown = keyCode;
}

void TakeKeysToMain(Form& f) {
    // With key preview the form sees keys even while one of its controls has the focus.
    f.SetKeyPreview(true);
    f.onKeyDown = [](int k) { frmMAIN_KeyDown(int16_t(k)); };
    f.onKeyUp = [](int k) { frmMAIN_KeyUp(int16_t(k)); };
}

int SmallWindowScale() {
    constexpr int MOST = 3; // larger, they would cover too much of the game
    return frmMAIN ? std::clamp(frmMAIN->form.ShownScale(), 1, MOST) : 1;
}

// Releasing any key clears gnKeyCode, but gnKeyDown only when it is the latest key pressed: with A
// held, then B pressed and A released, B's repeats still do not count as new presses. The hooks
// are not asked, so a release gets through even while input is taken.
void frmMAIN_KeyUp(int16_t keyCode) {
    gnKeyCode = 0;
    if (keyCode == gnKeyDown) gnKeyDown = 0;
}

void frmMAIN_MouseDown(int16_t button) {
    if (gpInputTaken && gpInputTaken()) return; // a click resumes a paused battle
    gnMouseButton = button;
    keepClick(button, -1);
    // 99 stands for the bare form, where PIC_MouseDown puts the layer's number.
    gsInputQue += "M99";
}

void frmMAIN_MouseUp(int16_t) {
    gnMouseButton = 0;
}

void PIC_MouseDown(int16_t index, int16_t button) {
    if (gpInputTaken && gpInputTaken()) return; // a click resumes a paused battle
    gnMouseButton = button;
    keepClick(button, -1);
    gsInputQue += "M" + Right("0" + Str(index), 2);
}

void PIC_MouseUp(int16_t, int16_t) {
    gnMouseButton = 0;
}

// Only left and right clicks count, and only the left one moves gnMouseIndex. Unlike the other two
// mouse-down handlers, this adds nothing to gsInputQue.
void lblPIC_MouseDown(int16_t index, int16_t button) {
    if (gpInputTaken && gpInputTaken()) return; // a click resumes a paused battle
    if (button == MB_LEFT) {
        gnMouseIndex = index;
        gnMouseButton = MB_LEFT;
        keepClick(MB_LEFT, index);
    } else if (button == MB_RIGHT) {
        gnMouseButton = MB_RIGHT;
        keepClick(MB_RIGHT, index);
    }
}

void lblPIC_MouseMove(int16_t index) {
    gnMouseIndex = index;
}

// The click saved by keepClick survives the release; only the live state is cleared.
void lblPIC_MouseUp(int16_t, int16_t) {
    gnMouseIndex = 0;
    gnMouseButton = 0;
}

bool frmMAIN_QueryUnload(int reason) {
    if (gpCloseSound) gpCloseSound();
    // Waiting loops watch for this mode and return, as the duel's waitFor does.
    gnMode = MODE_END;
    if (reason == CLOSE_BY_USER) EndProgram(0);
    return false;
}
