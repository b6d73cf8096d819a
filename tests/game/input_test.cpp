/*
 * Sends simulated keys, clicks and window closes to the real main window and checks what its
 * handlers leave in the shared input state. A press sets the held code in gnKeyCode and adds an
 * entry to gsInputQue, and a release clears the code; the mouse has its own button and menu row
 * globals. Loops such as WaitKey read this state, so the tests also check what ends a wait and
 * what is left after it. The last test compares the layout of the main and debug windows with
 * fixed values.
 */
#include "common/modCOMMON.h"
#include "game/core/frmDEBUG.h"
#include "game/core/frmMAIN.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "tests/GameTest.h"
#include "tests/game/MainWindow.h"
#include <gtest/gtest.h>

namespace {
struct Input : GameTest {
    Form* form = nullptr;
    void SetUp() override {
        form = &ShownMainWindow().form;
        modCOMMON_Reset();
        gnMode = MODE_TITLE;
    }
    void TearDown() override {
        // The debug window is null until it is first loaded, and it can outlive a test: left open,
        // the next F10 would hide it instead of showing it.
        if (frmDEBUG) frmDEBUG->form.Hide();
    }
    void press(const char* key, bool keypad = false, bool repeat = false) {
        SendHostKey(*form, key, true, keypad, repeat);
    }
    void release(const char* key, bool keypad = false, bool repeat = false) {
        SendHostKey(*form, key, false, keypad, repeat);
    }
};
} // namespace

// A key is queued as K and two hex digits: 13 becomes K0D, and F1, 112, becomes K70 once Right
// cuts the padding zero. Keypad digits have codes of their own, 96 for 0 where the main row gives
// 48.
TEST_F(Input, KeysArriveAsTheirVirtualKeyCodes) {
    struct Case {
        const char* key;
        bool keypad;
        int code;
    } cases[] = {
        {"Return", false, 13},   {"Enter", true, 13}, {"Esc", false, 27},   {"Space", false, 32},
        {"Left", false, 37},     {"Up", false, 38},   {"Right", false, 39}, {"Down", false, 40},
        {"Ins", false, 45},      {"Del", false, 46},  {"0", false, 48},     {"9", false, 57},
        {"A", false, 65},        {"Z", false, 90},    {"0", true, 96},      {"8", true, 104},
        {"2", true, 98},         {"9", true, 105},    {".", true, 110},     {"F1", false, 112},
        {"Backspace", false, 8}, {"Tab", false, 9},   {"Home", true, 36},
    };
    for (const Case& c : cases) {
        ClearKey();
        press(c.key, c.keypad);
        EXPECT_EQ(gnKeyCode, c.code) << c.key;
        EXPECT_EQ(gsInputQue, "K" + Right("0" + Hex(c.code), 2)) << c.key;
        release(c.key, c.keypad);
        EXPECT_EQ(gnKeyCode, 0) << c.key;
    }
}

TEST_F(Input, EnterEscAndF10AreQueuedAndF10TogglesTheDebugWindow) {
    press("Return");
    press("Esc");
    press("F10");
    EXPECT_EQ(gsInputQue, "K0DK1BK79");
    ASSERT_NE(frmDEBUG, nullptr);
    EXPECT_TRUE(frmDEBUG->form.Visible());
    EXPECT_EQ(frmDEBUG->form.Caption(), "DEBUG MODE");
    press("F10");
    EXPECT_FALSE(frmDEBUG->form.Visible());
    EXPECT_EQ(gsInputQue, "K0DK1BK79K79");
    // The code is still held because press sends no release.
    EXPECT_EQ(gnKeyCode, 121);
    // Keys typed into the debug window reach the main window's handlers too.
    press("F10");
    ClearKey();
    SendHostKey(frmDEBUG->form, "Down", true);
    EXPECT_EQ(gnKeyCode, 40);
    SendHostKey(frmDEBUG->form, "Down", false);
    EXPECT_EQ(gnKeyCode, 0);
    SendHostKey(frmDEBUG->form, "F10", true);
    EXPECT_FALSE(frmDEBUG->form.Visible());
    EXPECT_EQ(gsInputQue, "K28K79");
}

TEST_F(Input, EscRequestsASkipOnlyWhileSkippingIsEnabled) {
    press("Esc");
    EXPECT_EQ(gnSkipFlg, 0);
    // -1 is True in the VB convention. Esc is queued either way; the skip request alone depends on
    // this flag.
    gnSkipEnable = -1;
    press("Esc");
    EXPECT_EQ(gnSkipFlg, -1);
    EXPECT_EQ(gsInputQue, "K1BK1B");
}

// A single code is kept for the held key, not a set, so releasing A clears the 66 of B although B
// is still down.
TEST_F(Input, ReleasingAnyKeyClearsTheHeldKey) {
    press("A");
    press("B");
    EXPECT_EQ(gnKeyCode, 66);
    release("A");
    EXPECT_EQ(gnKeyCode, 0);
    EXPECT_EQ(gsInputQue, "K41K42");
}

TEST_F(Input, AHeldKeyRepeatsItsKeyDownWithoutTheReleasesBetween) {
    press("A");
    for (int i = 0; i < 3; ++i) {
        release("A", false, true); // the system's releases between auto-repeats
        EXPECT_EQ(gnKeyCode, 65);
        press("A", false, true);
    }
    // Repeats are queued like presses: one press and three repeats give four entries.
    EXPECT_EQ(gsInputQue, "K41K41K41K41");
    EXPECT_EQ(gsKeyPress, "41"); // one press for the loops that step on presses
    release("A");
    EXPECT_EQ(gnKeyCode, 0);
}

// A press whose release arrives with it (touchpads, quick taps) is not lost to WaitKey: the
// wait ends on Enter or a left click so pressed, and not on Esc or a right click.
TEST_F(Input, WaitKeyTakesPressesReleasedBeforeItLooked) {
    std::vector<std::function<void()>> runs = {
        [&] {
            press("Return");
            release("Return");
        },
        [&] {
            SimulateMouseDown(frmMAIN->PIC(1), MB_LEFT);
            SimulateMouseUp(frmMAIN->PIC(1), MB_LEFT);
        },
        [&] {
            lblPIC_MouseDown(2, MB_LEFT);
            lblPIC_MouseUp(2, MB_LEFT);
        },
    };
    for (auto& tap : runs) {
        int ticks = 0;
        // WaitKey returns only when its input arrives, so a timer firing during the wait supplies
        // it. Esc and the right click come on tick 1 and the tap on tick 3; if either of the first
        // two ended the wait, fewer than 3 ticks would be counted and the check below would fail.
        Timer t(30);
        t.onTimer = [&] {
            if (++ticks == 1) {
                press("Esc");
                release("Esc");
                SimulateMouseDown(frmMAIN->PIC(1), MB_RIGHT);
                SimulateMouseUp(frmMAIN->PIC(1), MB_RIGHT);
            } else if (ticks == 3) {
                tap();
            }
        };
        t.SetEnabled(true);
        WaitKey();
        t.SetEnabled(false);
        EXPECT_GE(ticks, 3);
        // The wait uses the press up, so it cannot end the next one too.
        EXPECT_EQ(gsKeyPress, "");
        EXPECT_EQ(gnMouseClick, 0);
    }
}

TEST_F(Input, TheWindowSeesKeysWhileAnEntryBoxHasTheFocus) {
    frmMAIN->fraTYPES->SetVisible(true);
    TextBox& box = frmMAIN->txtINPUT(0);
    box.SetText("");
    box.SetFocus();
    // The form previews keys, so Return reaches the queue although the box holds the focus.
    press("Return");
    EXPECT_EQ(gsInputQue, "K0D");
    frmMAIN->fraTYPES->SetVisible(false);
}

// The press alone is queued, as M and the number of the layer under the pointer, or 99 for the
// background. The point (110, 120) lies in layer 12, which spans 100 to 150 both ways.
TEST_F(Input, ClicksQueueTheLayerOrTheBackgroundOnce) {
    ClearLayers();
    PictureBox& pic = frmMAIN->PIC(12);
    pic.Move(100, 100, 50, 50);
    pic.SetVisible(true);
    SendHostMouse(*form, HM_DOWN, 110, 120);
    EXPECT_EQ(gsInputQue, "M12");
    EXPECT_EQ(gnMouseButton, 1);
    SendHostMouse(*form, HM_UP, 110, 120);
    EXPECT_EQ(gnMouseButton, 0);
    SendHostMouse(*form, HM_DOWN, 120, 130, MB_RIGHT);
    EXPECT_EQ(gnMouseButton, 2);
    SendHostMouse(*form, HM_UP, 120, 130, MB_RIGHT);
    SendHostMouse(*form, HM_DOWN, 5, 5);
    EXPECT_EQ(gsInputQue, "M12M12M99");
    EXPECT_EQ(gnMouseButton, 1);
    SendHostMouse(*form, HM_UP, 5, 5);
    EXPECT_EQ(gnMouseButton, 0);
    pic.SetVisible(false);
}

TEST_F(Input, MenuRowsFollowThePointerAndClicksOnThemAreNotQueued) {
    ClearLayers();
    PictureBox& menu = frmMAIN->PIC(0);
    menu.Move(50, 50, 456, 266);
    menu.SetVisible(true);
    for (int i = 0; i <= 9; ++i) frmMAIN->lblPIC(i).SetVisible(true);
    // Row 3 lies at (8, 83) inside the box.
    SendHostMouse(*form, HM_MOVE, 50 + 20, 50 + 83 + 10);
    EXPECT_EQ(gnMouseIndex, 3);
    EXPECT_EQ(gnMouseButton, 0);
    // Rows are 25 apart and start 8 below the top of the box, so row 6 begins at y 50 + 8 + 150 =
    // 208 and the pointer at 213 is on it.
    SendHostMouse(*form, HM_MOVE, 50 + 20, 50 + 8 + 25 * 6 + 5);
    EXPECT_EQ(gnMouseIndex, 6);
    SendHostMouse(*form, HM_DOWN, 50 + 20, 50 + 8 + 25 * 6 + 5);
    EXPECT_EQ(gnMouseIndex, 6);
    EXPECT_EQ(gnMouseButton, 1);
    SendHostMouse(*form, HM_UP, 50 + 20, 50 + 8 + 25 * 6 + 5);
    EXPECT_EQ(gnMouseIndex, 0);
    EXPECT_EQ(gnMouseButton, 0);
    // The pointer is on row 6, so a 4 that survives shows that a right press picks no row.
    gnMouseIndex = 4;
    SendHostMouse(*form, HM_DOWN, 50 + 20, 50 + 8 + 25 * 6 + 5, MB_RIGHT);
    EXPECT_EQ(gnMouseButton, 2);
    EXPECT_EQ(gnMouseIndex, 4);
    SendHostMouse(*form, HM_UP, 50 + 20, 50 + 8 + 25 * 6 + 5, MB_RIGHT);
    EXPECT_EQ(gsInputQue, "");
    ClearLayers();
}

TEST_F(Input, ClosingTheWindowFromTheProgramAsksEveryLoopToEnd) {
    form->Close();
    EXPECT_EQ(gnMode, MODE_END);
    EXPECT_FALSE(form->Visible());
    // The mode is global, and MODE_END left in it would ask later loops to end as well.
    gnMode = 1000;
}

TEST_F(Input, ClosingTheWindowWithItsCloseBoxEndsTheProgramAtOnce) {
    // The threadsafe style runs the test again in a child process, so the exit ends that process
    // and not the whole run. The expected 0 must come from the close itself; if it returned, the 3
    // would fail the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SimulateClose(*form);
            std::exit(3); // not reached when the close ends the program
        },
        ::testing::ExitedWithCode(0), "");
}

struct MainWindowControls : GameTest {};

TEST_F(MainWindowControls, TheTypingFrameAndTheDebugWindowHoldTheirControls) {
    tFrmMAIN& m = ShownMainWindow();
    EXPECT_TRUE(m.form.keyPreview());
    EXPECT_EQ(m.tmrMUSIC.Interval(), 500);
    EXPECT_FALSE(m.tmrMUSIC.Enabled());
    Frame& fr = *m.fraTYPES;
    EXPECT_EQ(std::vector<int>({fr.Left(), fr.Top(), fr.Width(), fr.Height()}),
              std::vector<int>({9, 321, 565, 88}));
    auto at = [](Control& c) {
        return std::vector<int>({c.Left(), c.Top(), c.Width(), c.Height()});
    };
    EXPECT_EQ(at(m.lblEXNAME(1)), std::vector<int>({285, 10, 200, 18}));
    EXPECT_EQ(at(m.txtINPUT(0)), std::vector<int>({72, 34, 200, 18}));
    EXPECT_EQ(at(*m.lblTITLE), std::vector<int>({176, 60, 207, 19}));
    EXPECT_TRUE(m.lblTITLE->GetFont().bold);
    EXPECT_EQ(m.lblTITLE->GetFont().size, 12);
    EXPECT_EQ(at(m.lblABL(4)), std::vector<int>({507, 42, 34, 16}));
    EXPECT_EQ(m.lblABL(2).BackColor(), 0xFFC0C0u);
    EXPECT_EQ(at(m.lblNames(1)), std::vector<int>({492, 6, 64, 16}));
    EXPECT_EQ(m.lblNames(0).Caption(), "SKILL");
    EXPECT_EQ(m.lblLOADING->Caption(), "戦わなければ生き残れない!?");
    EXPECT_EQ(m.picPOINT.UBound(), 1);
    EXPECT_EQ(m.lblPOINT.UBound(), 1);

    LoadFrmDEBUG();
    tFrmDEBUG& d = *frmDEBUG;
    EXPECT_EQ(d.form.Caption(), "DEBUG MODE");
    EXPECT_TRUE(d.txtCHR.Exists(1) && d.txtWAZA.Exists(1) && d.lblALG.Exists(0));
    std::vector<std::string> captions;
    // Comparing the whole list fixes the number and order of the labels, not just their text.
    for (auto& l : d.captions) captions.push_back(l->Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"ｷｬﾗ№", "技№(0-5)", "１Ｐ：", "２Ｐ："}));
}
