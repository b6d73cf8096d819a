#include "InputScript.h"
#include "MainWindow.h"
#include "common/modCOMMON.h"
#include "game/core/frmMAIN.h"
#include "game/media/modMENU_Box.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include "tests/GameTest.h"
#include <gtest/gtest.h>

namespace {
// The main window with its layers, and a script of inputs played by a timer while a menu runs.
struct MenuTest : GameTest {
    InputScript script;

    void SetUp() override {
        UseManualClock(); // its waits pass at once, to the millisecond
        ShownMainWindow();
        modCOMMON_Reset();
        gnMode = MODE_TITLE;
    }
    void at(double when, std::function<void()> step) { script.at(when, std::move(step)); }
    int16_t run(const VbArray<tMenuItem>& items, int16_t allowCancel = 0,
                std::optional<int16_t> initial = std::nullopt,
                std::optional<int16_t> timeout = std::nullopt) {
        return script.run(
            [&] { return SelectMenu(3, 16, 16, items, allowCancel, 0, initial, timeout); });
    }
    static VbArray<tMenuItem> menu(std::vector<int16_t> states) {
        VbArray<tMenuItem> items(0, int(states.size()) - 1);
        for (size_t i = 0; i < states.size(); ++i)
            items(int(i)) = {"項目" + std::to_string(i), states[i], 0};
        return items;
    }
};
} // namespace

// Keys as the window system delivers them. A tap moves one row; a key held on repeats only
// after a first delay, then every tenth, and stops on the last line.
TEST_F(MenuTest, ATapMovesOneRowAHeldKeyRepeatsAfterAFirstDelay) {
    auto items = menu({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Form& f = frmMAIN->form;
    std::vector<int16_t> seen;
    auto look = [&] { seen.push_back(gnMouseIndex); };
    at(0.0, [&] { SendHostKey(f, "Down", true); });
    at(0.13, [&] { SendHostKey(f, "Down", false); }); // an ordinary tap
    at(0.5, look);
    at(0.6, [&] { SendHostKey(f, "Down", true); });
    at(0.9, look); // moved once, not yet repeating
    at(1.45, [&] { SendHostKey(f, "Down", false); });
    at(1.6, look); // repeats at about 1.0, 1.1, 1.2, 1.3, 1.4
    at(1.7, [&] { SendHostKey(f, "Down", true); });
    at(4.0, look); // held on: stops on the last line
    at(4.1, [&] {
        SendHostKey(f, "Down", false);
        SendHostKey(f, "Return", true);
        SendHostKey(f, "Return", false);
    });
    EXPECT_EQ(run(items), 9);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
    EXPECT_GE(seen[2], 6);
    EXPECT_LE(seen[2], 8);
    EXPECT_EQ(seen[3], 9);
}

// A press and its release that arrive together (between two passes of the loop) still
// count once: keys, a left click on a line, a right click.
TEST_F(MenuTest, PressesReleasedBeforeTheLoopLooksStillCount) {
    auto items = menu({0, 0, 0, 0});
    Form& f = frmMAIN->form;
    std::vector<int16_t> seen;
    at(0.1, [&] {
        for (int i = 0; i < 2; ++i) {
            SendHostKey(f, "Down", true);
            SendHostKey(f, "Down", false);
        }
    });
    at(0.3, [&] { seen.push_back(gnMouseIndex); });
    at(0.4, [&] {
        SendHostKey(f, "Return", true);
        SendHostKey(f, "Return", false);
    });
    EXPECT_EQ(run(items), 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 2); // two taps, two rows

    at(0.1, [] {
        lblPIC_MouseMove(3);
        lblPIC_MouseDown(3, MB_LEFT);
        lblPIC_MouseUp(3, MB_LEFT);
    });
    EXPECT_EQ(run(items), 3);
    at(0.1, [] {
        lblPIC_MouseDown(1, MB_RIGHT);
        lblPIC_MouseUp(1, MB_RIGHT);
    });
    EXPECT_EQ(run(items, -1), MENU_CANCEL);
}

TEST_F(MenuTest, GreyedItemCannotBeChosenAndHeadingIsOutOfReach) {
    auto items = menu({-1, 1, 0});
    // Cursor starts on item 1 (greyed): Enter does nothing; up cannot reach the heading.
    at(0.0, [] { gnKeyCode = 13; });
    at(0.3, [] {
        EXPECT_EQ(gnMouseIndex, 1);
        gnKeyCode = 38;
    });
    at(0.6, [] {
        EXPECT_EQ(gnMouseIndex, 1);
        gnKeyCode = 0;
        gnMouseButton = 1;
    });
    at(0.9, [] {
        gnMouseButton = 0;
        gnKeyCode = 40;
    });
    at(1.2, [] { gnKeyCode = 13; });
    EXPECT_EQ(run(items), 2);
}

TEST_F(MenuTest, TimeoutRestartsOnEveryMove) {
    auto items = menu({0, 0});
    UseManualClock();
    ToWholeSecond();
    double start = SteadySeconds();
    at(1.5, [] { gnMouseIndex = 1; }); // the mouse points at line 1
    EXPECT_EQ(run(items, 0, std::nullopt, 2), MENU_TIMEOUT);
    // Whole seconds of the clock: the move at 1.5 restarts the count from 1, and the menu
    // gives up once more than two have gone since, at 4.
    EXPECT_NEAR(SteadySeconds() - start, 4.0, 0.05);
}

TEST_F(MenuTest, RightClickCancelsOnlyWhenAllowed) {
    auto items = menu({0, 0});
    at(0.0, [] { gnMouseButton = 2; });
    EXPECT_EQ(run(items, -1), MENU_CANCEL);
    at(0.0, [] { gnMouseButton = 2; });
    at(0.3, [] {
        gnMouseButton = 0;
        gnKeyCode = 13;
    });
    EXPECT_EQ(run(items, 0), 0);
}

TEST_F(MenuTest, ClosingTheWindowGives99) {
    auto items = menu({0, 0});
    at(0.1, [] { gnMode = MODE_END; });
    EXPECT_EQ(run(items), MENU_CLOSED);
}

TEST_F(MenuTest, ChosenLineIsLeftInNormalColoursAndTheBoxHidden) {
    auto items = menu({0, 0, 0});
    at(0.0, [] { lblPIC_MouseMove(2); });
    at(0.1, [] { lblPIC_MouseDown(2, 1); });
    EXPECT_EQ(run(items), 2);
    EXPECT_FALSE(frmMAIN->PIC(0).Visible());
    EXPECT_EQ(frmMAIN->lblPIC(2).ForeColor(), 0xFFFFFFu);
    EXPECT_EQ(frmMAIN->lblPIC(2).BackColor(), 0x000000u);
    EXPECT_EQ(frmMAIN->lblPIC(2).Caption(), "項目2");
    EXPECT_EQ(frmMAIN->PIC(0).Width(), 116);
    EXPECT_EQ(frmMAIN->PIC(0).Height(), 25 * 3 + 16);
}

TEST_F(MenuTest, CursorLineIsDrawnInverse) {
    auto items = menu({0, 1, 0});
    at(0.0, [] {
        EXPECT_EQ(frmMAIN->lblPIC(0).BackColor(), 0xFFFFFFu);
        EXPECT_EQ(frmMAIN->lblPIC(0).ForeColor(), 0x000000u);
        EXPECT_EQ(frmMAIN->lblPIC(1).ForeColor(), 0x808080u);
        lblPIC_MouseMove(1);
    });
    at(0.2, [] {
        EXPECT_EQ(frmMAIN->lblPIC(1).BackColor(), 0x808080u);
        EXPECT_EQ(frmMAIN->lblPIC(0).BackColor(), 0x000000u);
        gnMode = MODE_END;
    });
    EXPECT_EQ(run(items), MENU_CLOSED);
}
