#include "../platform/AudioFixtures.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "game/core/TYPE_INIT.h"
#include "game/screens/modOption.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "tests/GameTest.h"
#include <gtest/gtest.h>

namespace {
// The options screen on a small data folder; the player presses Enter on the rows of a plan,
// one press each time the menu comes up.
struct OptionTest : GameTest {
    TempDir data;
    NoMessageBoxes noBoxes;
    InputScript script;
    std::vector<int16_t> plan; // rows to choose, in order
    std::vector<int16_t> cursorAtStart;
    bool pressed = false;

    void SetUp() override {
        UseManualClock(); // its waits pass at once, to the millisecond
        data.write("MUSIC/MUSIC02.MID", audiofix::OneNoteMidi(0.5, 1.0));
        data.write("WAV/SE0002.WAV", audiofix::SineWav(0.05));
        gsDataPath = data.str();
        ShownMainWindow();
        SetDefault();
        std::remove((GetWinDir() + "/QUELVAVUZO2.TXT").c_str());
        gnMode = MODE_OPTION;
        script.everyTick = [this] {
            if (!MenuChoosing()) {
                if (pressed) gnKeyCode = 0; // taken: the key is let go
                pressed = false;
                return;
            }
            if (pressed || plan.empty()) return;
            cursorAtStart.push_back(gnMouseIndex);
            gnMouseIndex = plan.front();
            plan.erase(plan.begin());
            gnKeyCode = 13;
            pressed = true;
        };
    }
    int16_t run() { return script.run(Main_Option); }
    std::string savedFile() {
        std::string p = GetWinDir() + "/QUELVAVUZO2.TXT";
        return FileExists(p) ? Utf8FromCp932(ReadFileBytes(p)) : "";
    }
};
} // namespace

TEST_F(OptionTest, RowsFollowTheSettingsAndTheUnlock) {
    VbArray<tMenuItem> items;
    SetOptionMenu(items);
    ASSERT_EQ(items.UBound(), 5);
    EXPECT_EQ(items(0).sCaption, "～オプション～");
    EXPECT_EQ(items(0).nState, -1);
    EXPECT_EQ(items(1).sCaption, "　体力　２０");
    EXPECT_EQ(items(2).sCaption, "　POINT 　２");
    EXPECT_EQ(items(3).sCaption, " 難易度 NORMAL");
    EXPECT_EQ(items(4).sCaption, "　設定"); // the settings window, before もどる
    EXPECT_EQ(items(5).sCaption, "　もどる");
    EXPECT_EQ(items(5).nCode, 99);
    gtSetting.n1P(0) = 1;
    gtSetting.n1P(1) = 1;
    gtSetting.nNanido = 9; // out of range: the bare label
    SetOptionMenu(items);
    ASSERT_EQ(items.UBound(), 6);
    EXPECT_EQ(items(3).sCaption, " 難易度 ");
    EXPECT_EQ(items(4).sCaption, "　MODE　ランダム");
    EXPECT_EQ(items(4).nCode, 6);
    EXPECT_EQ(items(6).nCode, 99);
}

TEST_F(OptionTest, ValuesCycleAndAreSavedOnLeaving) {
    gtSetting.nKey(1) = 2;
    // 体力 once (20 -> 40), POINT three times (back to 2), 難易度 seven times (back to NORMAL)
    // and once more (HARD), then もどる.
    plan = {1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 5};
    EXPECT_EQ(run(), 1000);
    EXPECT_TRUE(plan.empty());
    EXPECT_EQ(cursorAtStart.front(), 1); // the first entry starts on 体力
    EXPECT_EQ(cursorAtStart[2], 2);      // then stays on the row last chosen
    EXPECT_EQ(gtSetting.nHP, 2);
    EXPECT_EQ(gtSetting.nPoint, 1);
    EXPECT_EQ(gtSetting.nNanido, 3);
    EXPECT_EQ(gtSetting.nKey(1), 3); // key set 2 is player 1's
    std::string saved = savedFile();
    EXPECT_NE(saved.find("[ＨＰ]\r\n2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[難易度]\r\n3\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[ＫＥＹ]\r\n2,3\r\n"), std::string::npos) << saved;
    EXPECT_FALSE(frmMAIN->PIC(0).Visible());
    EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled());
}

// A second Enter pressed while the first change is still being confirmed counts too.
TEST_F(OptionTest, EveryPressCountsEvenDuringTheConfirmation) {
    Form& f = frmMAIN->form;
    auto tap = [&f](const char* key) {
        SendHostKey(f, key, true);
        SendHostKey(f, key, false);
    };
    script.at(0.3, [&] { tap("Return"); }); // on the 体力 row
    script.at(0.5, [&] { tap("Return"); }); // during the half-second confirmation
    for (double t : {2.0, 2.2, 2.4, 2.6}) script.at(t, [&] { tap("Down"); });
    script.at(2.9, [&] { tap("Return"); }); // もどる
    EXPECT_EQ(run(), 1000);
    EXPECT_EQ(gtSetting.nHP, 0); // 20, 40, 10: two changes
}

// Enter pressed again and again on 体力: the box never leaves the screen, and each change
// shows while it is confirmed.
TEST_F(OptionTest, BoxStaysUpThroughRepeatedEnter) {
    Form& f = frmMAIN->form;
    auto tap = [&f](const char* key) {
        SendHostKey(f, key, true);
        SendHostKey(f, key, false);
    };
    for (double t : {0.30, 0.35, 0.40, 0.45}) script.at(t, [&] { tap("Return"); });
    for (double t : {3.5, 3.6, 3.7, 3.8}) script.at(t, [&] { tap("Down"); }); // past 設定
    script.at(3.9, [&] { tap("Return"); });                                   // もどる
    int hidden = 0;
    std::vector<std::string> shown;
    script.everyTick = [&] {
        double t = SteadySeconds() - script.t0;
        if (t < 0.3 || t > 3.4) return;
        if (!frmMAIN->PIC(0).Visible()) ++hidden;
        std::string row = frmMAIN->lblPIC(1).Caption();
        if (shown.empty() || shown.back() != row) shown.push_back(row);
    };
    EXPECT_EQ(run(), 1000);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(gtSetting.nHP, 2); // 20, 40, 10, 20, 40
    std::vector<std::string> want = {"　体力　２０", "　体力　４０", "　体力　１０", "　体力　２０",
                                     "　体力　４０"};
    EXPECT_EQ(shown, want);
}

TEST_F(OptionTest, ModeRowOnlyWhenUnlocked) {
    gtSetting.n1P(0) = 1;
    plan = {4, 6};
    EXPECT_EQ(run(), 1000);
    EXPECT_EQ(gtSetting.n1P(1), 1);
}

TEST_F(OptionTest, ClosingKeepsTheChangesOutOfTheFile) {
    plan = {1};
    script.at(1.0, [] { gnMode = MODE_END; });
    EXPECT_EQ(run(), MODE_END);
    EXPECT_EQ(gtSetting.nHP, 2); // changed in memory
    EXPECT_EQ(savedFile(), "");
    EXPECT_FALSE(frmMAIN->PIC(0).Visible());
}
