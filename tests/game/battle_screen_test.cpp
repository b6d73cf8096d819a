/*
 * Checks the battle screen by drawing it on the demo data and reading back pixels, captions and
 * positions. The fixture puts two fighters in the slots and lays the screen out; a test then
 * changes the global battle state, calls a drawing routine and looks at the panel or the field.
 * What exists only while a routine is still running, such as a flash or a voice, is sampled by an
 * InputScript callback on every tick.
 */
#include "BattleWindow.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modWAVEMIX.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/WaveMix.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/platform/AudioFixtures.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Colours are 0xBBGGRR, with red in the lowest byte.
constexpr int64_t YELLOW = 0x00FFFF, RED = 0x0000FF;

// The battle screen laid out on the demo data with characters 0 and 23.
struct BattleScreen : GameTest {
    NoMessageBoxes noBoxes;
    // Stays null when SetUp stops at the demo folder check, which tells TearDown that there is no
    // screen to put away.
    tFrmMAIN* m = nullptr;
    std::string cwd = CurrentDir();

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        gsDataPath = KEYDUEL_DEMO_DIR;
        gsProject = "DUEL";
        m = &ShownMainWindow();
        LoadPicInit();
        slots(0, 23);
        LoadBattlePics();
        SetBattleLayout();
    }
    void TearDown() override {
        if (!m) return;
        // These counts are globals and outlive the fixture, so they are cleared for the next test.
        for (int s = 0; s <= 1; ++s) {
            gnRoundWin(s) = 0;
            gnRenzoku(s) = 0;
        }
        PutAwayBattleScreen();
        CloseMixer();
        ChangeDir(cwd);
    }
    // Puts a on side 0 and b on side 1, then sets known values over what was loaded: no skill
    // (ability index 3), no combo and 20 of 20 hit points.
    void slots(int16_t a, int16_t b) {
        for (int16_t s = 0; s <= 1; ++s) {
            gnSlotChr(s) = s == 0 ? a : b;
            gnSlotVar(s) = 0;
            LoadBattleChr(gnSlotChr(s), 0, s);
            gnSlotAbl(s, 3) = 0;
            gnHPMax(s) = 20;
            gnHP(s) = 20;
            gnRenzoku(s) = 0;
            gnRoundWin(s) = 0;
        }
    }
    Surface& panel() { return m->PIC(4).surface(); }
    // The default row, y = 20, crosses both gauges, so gauge checks need only x.
    int64_t at(int x, int y = 20) { return panel().Point(x, y); }
};

TEST_F(BattleScreen, LayoutPlacesFieldPanelAndHiddenCell) {
    PictureBox& field = m->PIC(gnLayer(1));
    EXPECT_TRUE(field.Visible());
    EXPECT_EQ(field.Left(), 50);
    EXPECT_EQ(field.Top(), 70);
    EXPECT_EQ(field.Width(), 480);
    EXPECT_EQ(m->PIC(gnLayer(3)).Height(), 240);
    PictureBox& p = m->PIC(4);
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.Left(), 10);
    EXPECT_EQ(p.Width(), 560);
    EXPECT_EQ(at(3, 0), 0x000001);  // face frame
    EXPECT_EQ(at(100, 20), YELLOW); // full gauges
    EXPECT_EQ(at(400, 20), YELLOW);
    EXPECT_EQ(at(280, 20), 0xFFFFFF); // centre square
    EXPECT_EQ(at(150, 50), 0x000001); // banner area
    EXPECT_EQ(at(30, 55), 0xFF8080);  // the panel's own back colour
    PictureBox& cell = m->PIC(gnLayer(0));
    EXPECT_FALSE(cell.Visible());
    EXPECT_EQ(cell.Left(), 130);
    EXPECT_EQ(cell.Top(), 290);
    // Asked for, the text cell shows, and the layers are kept.
    SetBattleLayout(true, true);
    EXPECT_TRUE(cell.Visible());
    EXPECT_TRUE(p.Visible());
}

TEST_F(BattleScreen, GaugesShrinkTowardsTheCentreAndClampHitPoints) {
    // Each gauge is 200 pixels wide, side 0's from x = 54 to 253. At 20 points maximum a point is
    // 10 pixels, so 7 points fill the 70 pixels next to the centre, 184 to 253.
    gnHP(0) = 7;
    gnHP(1) = -3;
    PutHPGauge();
    EXPECT_EQ(at(184), YELLOW);
    EXPECT_EQ(at(253), YELLOW);
    EXPECT_EQ(at(183), RED);
    EXPECT_EQ(at(54), RED);
    // The clamp is written back to the hit points themselves, not just applied to the drawing.
    EXPECT_EQ(gnHP(1), 0);
    EXPECT_EQ(at(306), RED);
    EXPECT_EQ(at(505), RED);
    // Slot 1 at 5 of 10: 20 pixels a point from the centre outwards.
    gnHPMax(1) = 10;
    gnHP(1) = 5;
    PutHPGauge();
    EXPECT_EQ(at(306), YELLOW);
    // 5 points x 20 pixels = 100 pixels, from 306 to 405.
    EXPECT_EQ(at(405), YELLOW);
    EXPECT_EQ(at(406), RED);
    // More than the maximum is shown and kept as the maximum.
    gnHP(0) = 30;
    PutHPGauge();
    EXPECT_EQ(gnHP(0), 20);
    // The outermost pixel of side 0's gauge, yellow only when the gauge is full.
    EXPECT_EQ(at(54), YELLOW);
}

TEST_F(BattleScreen, CardShowsAbilityPlusComboAsOneMark) {
    gnSlotAbl(0, 0) = 8;
    gnRenzoku(0) = 2;
    gnSlotAbl(1, 2) = 0;
    gnRenzoku(1) = -1;
    gnSlotAbl(1, 0) = 4;
    SetCard();
    // Label index is side x 3 + ability. 8 + 2 = 10 has to fit in one mark, hence X.
    EXPECT_EQ(m->lblABL(0).Caption(), "X");
    // 0 - 1 would be negative and is shown as 0, while 4 - 1 below gives 3.
    EXPECT_EQ(m->lblABL(5).Caption(), "0");
    EXPECT_EQ(m->lblABL(3).Caption(), "3");
    // The fixed combos come first: skill 6 makes 2 of any combo.
    gnSlotAbl(1, 3) = 6;
    SetCard();
    // The skill replaces the stored combo of -1, so the mark becomes 4 + 2 = 6.
    EXPECT_EQ(gnRenzoku(1), 2);
    EXPECT_EQ(m->lblABL(3).Caption(), "6");
}

TEST_F(BattleScreen, StarsAndBanner) {
    gnRoundWin(0) = 3;
    gnRoundWin(1) = 0;
    PutRoundStar();
    EXPECT_EQ(m->lblPOINT(0).Caption(), "☆☆☆");
    EXPECT_EQ(m->lblPOINT(1).Caption(), "");
    EXPECT_TRUE(m->picPOINT(0).Visible());
    EXPECT_EQ(m->picPOINT(1).Left(), 315);
    // The banner is written into the side's star label. Side 1 has no wins, so an empty caption
    // after the redraw shows that the banner is gone.
    PutSkillBanner(1, "復活！！");
    EXPECT_EQ(m->lblPOINT(1).Caption(), "復活！！");
    EXPECT_EQ(at(400, 50), 0x000001);
    // The next redraw brings the stars back.
    PutGamenBtl();
    EXPECT_EQ(m->lblPOINT(1).Caption(), "");
    EXPECT_EQ(m->lblPOINT(0).Caption(), "☆☆☆");
}

TEST_F(BattleScreen, RedrawShowsBothFightersFacesAndAnEmptyFrame) {
    // A leftover caption that the redraw has to clear.
    m->lblEXNAME(0).SetCaption("まえ");
    PutGamenBtl();
    EXPECT_TRUE(m->fraTYPES->Visible());
    EXPECT_EQ(m->lblEXNAME(0).Caption(), "");
    EXPECT_EQ(m->lblABL(1).BackColor(), 0xFFC0C0u);
    EXPECT_EQ(gtSE(1).sPath, PathJoin(gsDataPath, "wav\\se0005.wav"));
    // Character 23's face is the cell at (144, 176) of the face sheet.
    Surface& faces = m->PIC(102).surface();
    // Counts mismatches over every third pixel of both 48 x 48 faces, so a wrong face gives one
    // failure instead of hundreds. Character 0's cell is at (0, 80); 23's is three cells right and
    // two down: 3 x 48 = 144, 80 + 2 x 48 = 176.
    int differ = 0;
    for (int y = 0; y < 48; y += 3)
        for (int x = 0; x < 48; x += 3) {
            differ += panel().Point(508 + x, 1 + y) != faces.Point(144 + x, 176 + y);
            differ += panel().Point(4 + x, 1 + y) != faces.Point(x, 80 + y);
        }
    EXPECT_EQ(differ, 0);
    // Without this, a sheet with identical cells would pass the comparison above.
    EXPECT_NE(faces.Point(144 + 24, 176 + 24), faces.Point(24, 80 + 24)); // two faces
    // The field shows the background with a fighter on each side.
    Surface& field = m->PIC(gnLayer(1)).surface();
    Surface& back = m->PIC(gnLayer(2)).surface();
    // Counts sampled points where the field differs from the bare background. Each half has 60 x
    // 50 = 3000 samples, so more than 20 differences means something was drawn there.
    auto changed = [&](int x0, int x1) {
        int n = 0;
        for (int y = 20; y < 220; y += 4)
            for (int x = x0; x < x1; x += 4) n += field.Point(x, y) != back.Point(x, y);
        return n;
    };
    EXPECT_GT(changed(0, 240), 20);
    EXPECT_GT(changed(240, 480), 20);
    // The background is the one belonging to side 1's character.
    EXPECT_EQ(gsBackName, gsChrBack(1));
}

TEST_F(BattleScreen, FlashTurnsTheFieldWhiteAndBack) {
    PutGamenBtl();
    Surface& field = m->PIC(gnLayer(1)).surface();
    int64_t before = field.Point(240, 120);
    int white = 0;
    InputScript watch;
    // The field is restored by the time FlashScreen returns, so white can only be seen from inside
    // the run.
    watch.everyTick = [&] { white += field.Point(240, 120) == 0xFFFFFF; };
    watch.run([] {
        FlashScreen(2);
        return 0;
    });
    EXPECT_GT(white, 0);
    EXPECT_EQ(field.Point(240, 120), before);
}

TEST_F(BattleScreen, StartVoiceOfOneSideMissing) {
    UseManualClock();
    ToWholeSecond();
    TempDir data;
    data.write("DUEL/CH0102.WAV", audiofix::SineWav(2.0));
    data.write("DUEL/CH0000.WAV", audiofix::SineWav(2.0));
    gsDataPath = data.str();
    ASSERT_EQ(OpenMixer(), VB_TRUE);
    gnSlotChr(0) = 0;
    gnSlotChr(1) = 1;
    // Voice files are named by character and voice number, two digits each.
    gnSlotStartVoice(0, 1) = 5; // CH0005.WAV is missing
    gnSlotStartVoice(1, 0) = 2; // CH0102.WAV
    bool played1 = false, played2 = false;
    // Stays -1 if the voice never starts, which then fails the timing check too.
    double started2 = -1, t0 = SteadySeconds();
    InputScript watch;
    // Side 0 speaks on channel 1 and side 1 on channel 2. The flags latch, because a channel may
    // be silent again by a later tick.
    watch.everyTick = [&] {
        played1 = played1 || WaveMixChannelPlaying(1);
        // Must come before played2 is updated: it relies on the old value to record only the first
        // tick of the voice.
        if (!played2 && WaveMixChannelPlaying(2)) started2 = SteadySeconds() - t0;
        played2 = played2 || WaveMixChannelPlaying(2);
    };
    watch.run([] {
        PlayStartVoice();
        return 0;
    });
    EXPECT_FALSE(played1);
    EXPECT_TRUE(played2);
    EXPECT_NEAR(started2, 1.0, 0.03); // in its own turn, after both half seconds
    EXPECT_EQ(gnSEOK(1), VB_FALSE);
    EXPECT_EQ(gnSEOK(2), VB_FALSE);
    EXPECT_FALSE(WaveMixChannelPlaying(2));

    // The losing voice: voice 0 of the side that lost.
    gnLRFLG = 1;
    gnSlotWav(0, 0) = 0; // CH0000.WAV
    bool lose = false;
    // Replaces the earlier callback, so the second run watches only the losing voice.
    watch.everyTick = [&] { lose = lose || WaveMixChannelPlaying(1); };
    watch.run([] {
        PlayLoseVoice();
        return 0;
    });
    EXPECT_TRUE(lose);
    EXPECT_EQ(gnSEOK(1), VB_FALSE);
}

} // namespace
