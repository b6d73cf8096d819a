#include "InputScript.h"
#include "MainWindow.h"
#include "common/modCOMMON.h"
#include "game/core/frmMAIN.h"
#include "game/media/modMENU_Box.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include <gtest/gtest.h>

namespace {
// The main window with its layers, and a script of inputs played by a timer while a menu runs.
struct MenuTest : ::testing::Test {
    InputScript script;

    void SetUp() override {
        ShownMainWindow();
        modCOMMON_Reset();
        gnMode = MODE_TITLE;
    }
    void TearDown() override { modCOMMON_Reset(); }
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

TEST_F(MenuTest, HeldDownArrowStepsEveryTenthAndStopsOnTheLastLine) {
    auto items = menu({0, 0, 0, 0, 0});
    at(0.0, [] { gnKeyCode = 40; });
    std::vector<int16_t> seen;
    at(0.25, [&] { seen.push_back(gnMouseIndex); });
    at(1.0, [&] {
        seen.push_back(gnMouseIndex);
        gnKeyCode = 13;
    });
    double start = SteadySeconds();
    EXPECT_EQ(run(items), 4);
    EXPECT_GE(SteadySeconds() - start, 0.4); // four steps of a tenth each
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GE(seen[0], 1);
    EXPECT_LE(seen[0], 3); // paced, not all at once
    EXPECT_EQ(seen[1], 4);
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
    double start = SteadySeconds();
    at(1.5, [] { gnMouseIndex = 1; }); // the mouse points at line 1
    EXPECT_EQ(run(items, 0, std::nullopt, 2), MENU_TIMEOUT);
    EXPECT_GE(SteadySeconds() - start, 3.5);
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
    at(0.1, [] { gnMode = 9999; });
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
        gnMode = 9999;
    });
    EXPECT_EQ(run(items), MENU_CLOSED);
}
