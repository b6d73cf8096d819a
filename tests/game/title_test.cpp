#include "../platform/AudioFixtures.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modTitle.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "tests/GameTest.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A small data folder with the title's files, and a script of inputs played while the
// title runs. Any message box fails the test.
struct TitleTest : GameTest {
    TempDir data;
    NoMessageBoxes noBoxes;
    InputScript script;
    bool menuSeen = false, musicSeen = false;

    void SetUp() override {
        UseManualClock(); // its waits pass at once, to the millisecond
        data.write("MUSIC/MUSIC01.MID", audiofix::OneNoteMidi(0.5, 1.0));
        data.write("WAV/SE0001.WAV", audiofix::SineWav(0.1));
        data.write("PROJ/man.html", "<html></html>");
        gsDataPath = data.str();
        gsProject = "PROJ";
        ShownMainWindow();
        gnMode = MODE_TITLE;
        script.everyTick = [this] {
            menuSeen = menuSeen || frmMAIN->PIC(0).Visible();
            musicSeen = musicSeen || frmMAIN->tmrMUSIC.Enabled();
            playChoice();
        };
    }
    void at(double when, std::function<void()> step) { script.at(when, std::move(step)); }
    // Once the menu is up: point at line `item`, then press Enter a tenth later.
    int choice = -1;
    double pointedAt = -1;
    void choose(int item) {
        choice = item;
        pointedAt = -1;
    }
    void playChoice() {
        if (choice < 0 || !frmMAIN->PIC(0).Visible()) return;
        double now = SteadySeconds();
        if (pointedAt < 0) {
            gnMouseIndex = int16_t(choice);
            pointedAt = now;
        } else if (now - pointedAt > 0.1) {
            gnKeyCode = 13;
            choice = -1;
        }
    }
    int16_t run() { return script.run(Main_Title); }
};
} // namespace

TEST_F(TitleTest, EachItemGivesItsModeAndSideEffects) {
    struct Case {
        int item;
        int16_t mode, subMode, challenge;
    } cases[] = {{0, 3000, 3100, 0}, {1, 3000, 3100, -1}, {2, 4000, 0, 0}, {3, 4500, 0, 0},
                 {4, 6000, 0, 0},    {5, 5000, 0, 0},     {6, 7000, 0, 0}, {7, 9999, 0, 0}};
    for (auto c : cases) {
        gnIsChallenge = c.challenge ? 0 : -1; // the title must set it either way
        menuSeen = musicSeen = false;
        ClearKey(); // the last Enter was released
        choose(c.item);
        EXPECT_EQ(run(), c.mode) << "item " << c.item;
        EXPECT_EQ(gnSubMode, c.subMode) << "item " << c.item;
        if (c.mode == 3000) {
            EXPECT_EQ(gnIsChallenge, c.challenge) << "item " << c.item;
        }
        EXPECT_TRUE(menuSeen);
        EXPECT_TRUE(musicSeen);
        EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled()) << "music still on after item " << c.item;
        EXPECT_FALSE(frmMAIN->PIC(0).Visible());
        EXPECT_EQ(gtSE(1).sPath, data.str() + "\\wav\\se0001.wav");
    }
}

TEST_F(TitleTest, ManualIsGreyedWithoutItsPage) {
    VbArray<tMenuItem> items;
    SetTitleMenu(items);
    EXPECT_EQ(items(4).nState, 0);
    std::remove((data.str() + "/PROJ/man.html").c_str());
    SetTitleMenu(items);
    ASSERT_EQ(items.UBound(), 7);
    EXPECT_EQ(items(4).sCaption, "マニュアル");
    EXPECT_EQ(items(4).nState, 1);
    EXPECT_EQ(items(4).nCode, 6000);
    EXPECT_EQ(items(0).sCaption, "１Ｐモード");
    EXPECT_EQ(items(2).sCaption, "ネット対戦");
    EXPECT_EQ(items(2).nCode, MODE_DUEL);
    EXPECT_EQ(items(3).sCaption, "練習");
    EXPECT_EQ(items(3).nCode, MODE_PRACTICE);
    EXPECT_EQ(items(7).nCode, 9999);
}

TEST_F(TitleTest, ClosingDuringTheLogoEndsWithoutTheMenu) {
    at(0.3, [] { gnMode = MODE_END; });
    EXPECT_EQ(run(), MODE_END);
    EXPECT_FALSE(menuSeen);
    EXPECT_FALSE(musicSeen);
}

TEST_F(TitleTest, ClosingWhileTheMenuIsUpStopsTheMusic) {
    at(1.6, [] { gnMode = MODE_END; });
    EXPECT_EQ(run(), MODE_END);
    EXPECT_TRUE(menuSeen);
    EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled());
    EXPECT_FALSE(frmMAIN->PIC(0).Visible());
}

TEST_F(TitleTest, IdleForFifteenSecondsStartsTheDemo) {
    UseManualClock();
    ToWholeSecond();
    double start = SteadySeconds();
    EXPECT_EQ(run(), 1010);
    EXPECT_EQ(gnSubMode, 1010);
    // The logo's second, then the menu counts whole seconds of the clock from 1 and gives
    // up once more than fifteen have gone, at 17.
    EXPECT_NEAR(SteadySeconds() - start, 17.0, 0.05);
    EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled());
}
