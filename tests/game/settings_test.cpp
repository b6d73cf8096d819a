// The settings window: opened from the options screen, worked by the keyboard alone, every
// value applied at once and kept in keyduel.ini; the volumes heard through the mixer.
#include "../platform/AudioFixtures.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modPAUSE.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/modEXTRA.h"
#include "game/media/modCOLOURS.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modOption.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modKANAINPUT.h"
#include "game/windows/frmSETTINGS.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Midi.h"
#include "platform/TestSeams.h"
#include "platform/WaveMix.h"
#include "tests/ConfigScope.h"
#include "tests/GameTest.h"
#include <gtest/gtest.h>

namespace {
struct SettingsTest : GameTest {
    ConfigScope config; // what the window keeps in keyduel.ini stays out of the other tests
    TempDir data;
    NoMessageBoxes noBoxes;
    std::string cwd = CurrentDir();
    void SetUp() override {
        data.write("MUSIC/MUSIC02.MID", audiofix::OneNoteMidi(0.5, 1.0));
        data.write("WAV/SE0002.WAV", audiofix::SineWav(0.05));
        GameState_Reset();
        TYPE_BATTLE_Reset();
        modCOMMON_Reset();
        frmSETTINGS_Reset();
        gsDataPath = data.str();
        ShownMainWindow();
        SetDefault();
    }
    void TearDown() override {
        SetModalResponder(nullptr);
        modWAVEMIX_Reset();
        modMIDI_Reset();
        frmSETTINGS_Reset();
        if (frmMAIN) frmMAIN->form.SetPixelScale(1, false);
        modCOMMON_Reset();
        ChangeDir(cwd);
    }
};

// Presses and lets go of a key in the shown window, as the player's keyboard does.
void tap(Form& f, const char* key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        SendHostKey(f, key, true);
        SendHostKey(f, key, false);
        ProcessPendingEvents();
    }
}
} // namespace

// From the options screen's 設定 row: every value changed by Tab, the arrows, Space and Esc,
// in effect at once, and read back from keyduel.ini after a restart.
TEST_F(SettingsTest, TheKeyboardAloneChangesEveryValueAndItIsKept) {
    InputScript script;
    std::vector<int16_t> plan = {4, 5}; // 設定, then もどる
    bool pressed = false, shown = false;
    script.everyTick = [&] {
        if (!MenuChoosing()) {
            if (pressed) gnKeyCode = 0; // taken: the key is let go
            pressed = false;
            return;
        }
        if (pressed || plan.empty()) return;
        gnMouseIndex = plan.front();
        plan.erase(plan.begin());
        gnKeyCode = 13;
        pressed = true;
    };
    bool guideBefore = GetExtraSetting("Romaji", "Guide", "1") != "0";
    SetModalResponder([&](Form& f) {
        shown = true;
        EXPECT_EQ(f.Caption(), "設定");
        f.Show();
        ProcessPendingEvents();
        tap(f, "PgDown", 8); // music 100 -> 20
        tap(f, "Tab");       // effects
        tap(f, "Left", 30);  // 100 -> 70
        tap(f, "Tab");       // the romaji guide
        tap(f, "Space");     // off
        tap(f, "Tab");       // the way of typing
        tap(f, "Down");      // かな
        tap(f, "Tab");       // the scale (one choice offscreen)
        tap(f, "Tab");       // full screen
        tap(f, "Space");     // on
        tap(f, "Tab");       // auto-pause
        tap(f, "Space");     // off
        tap(f, "Tab");       // the colour set
        tap(f, "Down");      // colour-blind-safe
        tap(f, "Escape");    // closes the window
        EXPECT_FALSE(f.Visible());
    });
    EXPECT_EQ(script.run(Main_Option), 1000);
    ASSERT_TRUE(shown) << "the 設定 row opened no window";
    EXPECT_TRUE(plan.empty());

    // In effect at once.
    EXPECT_EQ(MusicVolume(), 20);
    EXPECT_EQ(EffectVolume(), 70);
    EXPECT_NE(guideBefore, gnRomajiGuide == VB_TRUE) << "the guide did not change";
    EXPECT_TRUE(frmMAIN->form.IsFullScreen());
    EXPECT_FALSE(gbAutoPause);
    EXPECT_EQ(gnColourSet, 1);
    EXPECT_EQ(InputMethod(), INPUT_KANA);

    // A restart reads them back.
    frmSETTINGS_Reset();
    TYPE_BATTLE_Reset();
    EXPECT_EQ(MusicVolume(), 100);
    LoadFrmSETTINGSValues();
    EXPECT_EQ(MusicVolume(), 20);
    EXPECT_EQ(EffectVolume(), 70);
    EXPECT_EQ(gnMusicVolume, 20);
    EXPECT_FALSE(gbAutoPause);
    EXPECT_EQ(gnColourSet, 1);
    EXPECT_EQ(GetExtraSetting("Romaji", "Guide"), guideBefore ? "0" : "1");
    EXPECT_EQ(GetExtraSetting("window", "fullscreen"), "1");
    EXPECT_EQ(GetExtraSetting("Input", "Method"), "kana");
}

// F1 in the main window opens the window from anywhere; the game sees no press of it.
TEST_F(SettingsTest, F1InTheMainWindowOpensItAndTheGameSeesNoPress) {
    int shown = 0;
    SetModalResponder([&](Form& f) {
        ++shown;
        EXPECT_EQ(f.Caption(), "設定");
        f.Show();
        ProcessPendingEvents();
        tap(f, "Escape");
    });
    gnKeyCode = 0;
    gsKeyPress.clear();
    tap(frmMAIN->form, "F1");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frmSETTINGS, nullptr) << "closed and forgotten";
    EXPECT_EQ(gnKeyCode, 0);
    EXPECT_EQ(gsKeyPress, "");
}

// Values the player wrote by hand into keyduel.ini are brought into range.
TEST_F(SettingsTest, HandWrittenValuesAreBroughtIntoRange) {
    struct Case {
        const char* music;
        const char* effects;
        int wantMusic, wantEffects;
    } cases[] = {
        {"250", "-4", 100, 0}, {"abc", "", 100, 100}, {"40%", "7", 100, 7}, {"35", "0", 35, 0}};
    for (const Case& c : cases) {
        SaveExtraSetting("Sound", "Music", c.music);
        SaveExtraSetting("Sound", "Effects", c.effects);
        LoadFrmSETTINGSValues();
        EXPECT_EQ(MusicVolume(), c.wantMusic) << c.music;
        EXPECT_EQ(EffectVolume(), c.wantEffects) << c.effects;
    }
}

// The music's level as the disk driver renders it: a quarter of the volume is a quarter of
// the amplitude, it holds across a change of piece, and at 0 % nothing is synthesised.
TEST_F(SettingsTest, TheMusicVolumeScalesWhatIsHeardAndZeroSynthesisesNothing) {
    std::string raw = data.str() + "/out.raw";
    int rate = 0, channels = 0;
    auto runFor = [](double s) {
        double until = SteadySeconds() + s;
        while (SteadySeconds() < until) DoEvents();
    };
    std::string a = data.write("MUSIC/A.MID", audiofix::OneNoteMidi(3.0, 3.0));
    std::string b = data.write("MUSIC/B.MID", audiofix::OneNoteMidi(3.0, 3.0, 1.01));
    std::vector<double> rms;
    {
        audiofix::AudioDriver disk("disk", raw);
        ASSERT_EQ(OpenMixer(), VB_TRUE); // keeps the device (and its file) open between pieces
        SetMusicVolume(100);
        ASSERT_TRUE(MidiOpen(a));
        ASSERT_TRUE(AudioDeviceFormat(rate, channels));
        MidiPlayFromStart();
        runFor(1.0);
        SetMusicVolume(25);
        // Another piece opened keeps the level.
        ASSERT_TRUE(MidiOpen(b));
        MidiPlayFromStart();
        runFor(1.0);
        MidiClose();
        CloseMixer();
    }
    rms = audiofix::RmsPerWindow(data.read("out.raw"), rate, channels, 0.1);
    ASSERT_GE(rms.size(), 16u);
    // The loudest windows of each second, past the note's attack.
    double full = 0, quarter = 0;
    for (size_t i = 3; i < 9; ++i) full = std::max(full, rms[i]);
    for (size_t i = 13; i < 18 && i < rms.size(); ++i) quarter = std::max(quarter, rms[i]);
    ASSERT_GT(full, 300) << "the music was not heard";
    EXPECT_NEAR(quarter / full, 0.25, 0.06);

    // Muted: a new piece is not synthesised, yet its time passes and it ends.
    SetMusicVolume(0);
    int before = MidiPiecesRendered();
    std::string c = data.write("MUSIC/C.MID", audiofix::OneNoteMidi(0.3, 0.5));
    ASSERT_TRUE(MidiOpen(c));
    MidiPlayFromStart();
    runFor(1.0);
    EXPECT_TRUE(MidiIsStopped()) << "a muted piece never ended";
    EXPECT_FALSE(MidiRenderFinished());
    EXPECT_EQ(MidiPiecesRendered(), before);
    // Heard again, the synthesis goes on.
    SetMusicVolume(50);
    for (int i = 0; i < 200 && !MidiRenderFinished(); ++i) runFor(0.02);
    EXPECT_TRUE(MidiRenderFinished());
    MidiClose();
}

// The effects' volume reaches every channel of the mixer, also after the device reopens.
TEST_F(SettingsTest, TheEffectVolumeOutlivesTheDevice) {
    SetEffectVolume(40);
    ASSERT_EQ(OpenMixer(), VB_TRUE);
    EXPECT_EQ(EffectVolume(), 40);
    EXPECT_EQ(MixerChannelVolume(3), 40);
    CloseMixer();
    ASSERT_EQ(OpenMixer(), VB_TRUE);
    EXPECT_EQ(MixerChannelVolume(0), 40);
    SetEffectVolume(130);
    EXPECT_EQ(MixerChannelVolume(7), 100);
}
