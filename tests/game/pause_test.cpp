// The pause of a one-player battle: the program clock is held, so the computer's entry and
// every timer resume where they stood; the field is darkened and the words hidden; the idle
// demo never pauses.
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/battle/modPAUSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/top/TYPE_MAIN.h"
#include "game/windows/frmSETTINGS.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/MainWindow.h"
#include <functional>
#include <gtest/gtest.h>

namespace {
struct PauseTest : GameTest {
    TempDir dir;
    NoMessageBoxes noBoxes;
    tFrmMAIN* m = nullptr;
    Timer helper{50}; // the player's hands while the pause's own loop runs
    std::function<void(int tick)> onTick;
    int ticks = 0;

    void SetUp() override {
        m = &ShownMainWindow();
        TYPE_BATTLE_Reset();
        modCOMMON_Reset();
        modPAUSE_Reset();
        frmSETTINGS_Reset();
        gsDataPath = dir.str();
        std::string words = Cp932FromUtf8("テスト") + "\r\n";
        for (int i = 10; i < 20; ++i) words += "w" + std::to_string(i) + ",0.20\r\n";
        dir.write("TEXT/WORDS.TXT", words);
        GetTextList();
        LoadWordFile();
        m->fraTYPES->SetVisible(true);
        m->PIC(gnLayer(1)).Move(50, 70, 480, 240);
        m->PIC(gnLayer(1)).surface().FillBox(0, 0, 479, 239, 0x80C0FF);
        m->PIC(gnLayer(1)).SetVisible(true);
        for (int side = 0; side <= 1; ++side)
            for (int k = 0; k <= 2; ++k) gnSlotAbl(side, k) = 2;
        gtSetting.nNanido = 2;
        gnStage = 1;
        gnTurn = 1;
        gnLRFLG = 2;
        InitExchange();
        ShowWord(0, "すし");
        ShowWord(1, "オムライスとハンバーグ");
        gnMode = MODE_COURSE;
        gnSubMode = SUBMODE_1P;
        helper.onTimer = [this] {
            if (onTick) onTick(++ticks);
        };
        helper.SetEnabled(true);
    }
    void TearDown() override {
        helper.SetEnabled(false);
        modPAUSE_Reset();
        m->fraTYPES->SetVisible(false);
        m->PIC(gnLayer(1)).SetVisible(false);
        gnMode = MODE_TITLE;
        gnSubMode = 0;
        modCOMMON_Reset();
        frmSETTINGS_Reset();
    }
    void tap(const char* key) {
        SendHostKey(m->form, key, true);
        SendHostKey(m->form, key, false);
    }
};
} // namespace

// Paused for a second and counted back in: the computer has typed nothing more, its last
// keystroke's time, the exchange's clocks and the time of day stand where they stood.
TEST_F(PauseTest, APausedRaceResumesExactlyWhereItStood) {
    gfComSpeed = 0.5f;
    gfComLast -= 1; // its first character is due
    ASSERT_EQ(PollTyping(), 0);
    ASSERT_EQ(m->txtINPUT(1).Text(), "オ");
    gfComLast -= 0.3f; // 0.3 s of the next 0.5 have passed
    const std::string entry = m->txtINPUT(1).Text();
    const float last = gfComLast;
    const double steady = SteadySeconds(), day = TimeOfDay();

    bool sawPause = false, sawCount = false;
    double heldAt = 0;
    onTick = [&](int tick) {
        if (tick == 2) heldAt = SteadySeconds();
        if (tick == 20) { // a second into the pause
            sawPause = gbPaused && !m->fraTYPES->Visible() && SteadySeconds() == heldAt;
            tap("Space");
        }
        if (tick == 25) sawCount = gbPaused && ClockHeld();
    };
    tap("Pause");
    EXPECT_TRUE(sawPause) << "the pause did not hold the clock and hide the words";
    EXPECT_TRUE(sawCount) << "no count before the battle went on";
    EXPECT_GE(ticks, 20 + 50) << "resumed before the 3-2-1 count";
    EXPECT_FALSE(gbPaused);
    EXPECT_TRUE(m->fraTYPES->Visible());
    EXPECT_LT(SteadySeconds() - steady, 0.05);
    EXPECT_LT(TimeOfDay() - day, 0.05);
    EXPECT_EQ(gfComLast, last);
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(m->txtINPUT(1).Text(), entry) << "the computer typed on through the pause";
    EXPECT_EQ(gsInputQue, "") << "the game saw the pause's keys";
}

// What the pause shows: the field darkened, "ＰＡＵＳＥ" over it, the words gone.
TEST_F(PauseTest, ThePauseDarkensTheFieldAndHidesTheWords) {
    uint32_t under = 0;
    bool wordsHidden = false;
    onTick = [&](int tick) {
        if (tick != 4) return;
        int w = 0, h = 0;
        std::vector<uint32_t> px = GrabShownWindow(m->form, w, h);
        under = px[size_t(80) * size_t(w) + 60]; // inside the field, away from the word
        wordsHidden = !m->fraTYPES->Visible();
        frmMAIN_MouseDown(MB_LEFT); // a click resumes
    };
    tap("Pause");
    // &HBBGGRR 0x80C0FF halved is 0x40607F; the grab reads RGB.
    EXPECT_EQ(under, 0x7F6040u);
    EXPECT_TRUE(wordsHidden);
}

// The keyboard lost pauses a one-player battle when auto-pause is on; the idle demo and a
// player who turned auto-pause off go on, and the demo's key still ends the demo.
TEST_F(PauseTest, FocusLossPausesOnlyWhereItShould) {
    struct Case {
        int16_t subMode;
        bool autoPause;
        bool pauses;
    } cases[] = {{SUBMODE_1P, true, true}, {SUBMODE_1P, false, false}, {MODE_DEMO, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subMode * 10 + c.autoPause);
        gnSubMode = c.subMode;
        gbAutoPause = c.autoPause;
        bool paused = false;
        ticks = 0;
        onTick = [&](int tick) {
            if (tick == 2) {
                paused = gbPaused;
                frmMAIN_KeyDown(KEY_SPACE);
            }
        };
        PauseOnFocusChange(false);
        EXPECT_EQ(paused, c.pauses);
        EXPECT_FALSE(gbPaused);
    }
    // In the demo the pause key is just a key: the demo sees it and ends.
    gnSubMode = MODE_DEMO;
    ClearKey();
    onTick = nullptr;
    tap("Pause");
    EXPECT_FALSE(gbPaused);
    EXPECT_NE(gsInputQue, "");
}
