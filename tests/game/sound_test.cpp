#include "common/modCOMMON.h"
#include "game/core/frmMAIN.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Midi.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/WaveMix.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/platform/AudioFixtures.h"
#include <gtest/gtest.h>

namespace {
// A data folder with upper-case letters in its name, holding the sounds the tests play.
struct SoundData : GameTest {
    TempDir dir;
    std::vector<MsgBoxCall> boxes;
    std::string cwd = CurrentDir();
    void SetUp() override {
        dir.write("Data/WAV/SE0001.WAV", audiofix::SineWav(2.0, 440));
        dir.write("Data/WAV/SE0002.WAV", audiofix::SineWav(2.0, 660));
        gsDataPath = dir.str() + "/Data";
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return int(MR_OK);
        });
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        ChangeDir(cwd); // the mixer makes the data folder the current one
    }
    void runFor(double seconds) {
        double until = SteadySeconds() + seconds;
        while (SteadySeconds() < until) DoEvents();
    }
};
using SoundEffects = SoundData;
using Music = SoundData;
} // namespace

TEST_F(SoundEffects, SlotsLoadPlayReplaceAndStop) {
    ASSERT_EQ(OpenMixer(), VB_TRUE);
    ASSERT_NE(gnMixSession, 0);
    EXPECT_EQ(gnWaveHandle.UBound(), 0);

    // The first load into slot 7 grows the handle array to eight channels.
    LoadSE(7, "WAV\\SE0001.WAV");
    EXPECT_EQ(gnWaveHandle.UBound(), 7);
    EXPECT_NE(gnWaveHandle(7), 0);
    for (int ch = 0; ch <= 6; ++ch) EXPECT_EQ(gnWaveHandle(ch), 0);
    EXPECT_EQ(gtSE(7).sPath, gsDataPath + "\\wav\\se0001.wav");
    EXPECT_EQ(gtSE(7).nLoop, 0);

    PlaySE(7, 7);
    EXPECT_TRUE(WaveMixChannelPlaying(7));
    PlaySE(3, 3); // never loaded: nothing sounds, nothing fails
    EXPECT_FALSE(WaveMixChannelPlaying(3));
    PlaySE(12, 7); // beyond the array
    EXPECT_FALSE(WaveMixChannelPlaying(12));

    // Loading the slot again frees the first wave and cuts it.
    LoadSE(7, "WAV\\SE0002.WAV");
    EXPECT_EQ(WaveMixLoadedWaves(), 1);
    EXPECT_FALSE(WaveMixChannelPlaying(7));
    PlaySE(7, 7);
    EXPECT_TRUE(WaveMixChannelPlaying(7));
    StopSE(7);
    EXPECT_FALSE(WaveMixChannelPlaying(7));

    // A missing wave leaves its channel empty and silent.
    LoadSE(2, "WAV\\NONE.WAV");
    EXPECT_EQ(gnWaveHandle(2), 0);
    PlaySE(2, 2);
    EXPECT_FALSE(WaveMixChannelPlaying(2));
    EXPECT_TRUE(boxes.empty());

    CloseMixer();
    EXPECT_EQ(gnMixSession, 0);
    EXPECT_EQ(WaveMixLoadedWaves(), 0);
    CloseMixer();
    EXPECT_EQ(gnMixSession, 0);
    // Once closed, the mixer can be opened afresh.
    ASSERT_EQ(OpenMixer(), VB_TRUE);
    EXPECT_EQ(gnWaveHandle.UBound(), 0);
}

// Beside the data folder "Data" stands a folder "data": the slot's file is looked up only
// below the data folder as stored, without regard to case there.
TEST_F(SoundEffects, TheDataFolderKeepsItsCaseBelowItCaseDoesNotMatter) {
    dir.write("data/wav/se0003.wav", audiofix::SineWav(0.1));
    dir.write("Data/WAV/Se0004.wAV", audiofix::SineWav(0.1));
    ASSERT_EQ(OpenMixer(), VB_TRUE);
    LoadSE(1, "WAV\\SE0001.WAV"); // only in Data
    EXPECT_NE(gnWaveHandle(1), 0);
    EXPECT_EQ(HostPath(gtSE(1).sPath), dir.str() + "/Data/WAV/SE0001.WAV");
    LoadSE(2, "WAV\\SE0003.WAV"); // only in data: not this data folder's sound
    EXPECT_EQ(gnWaveHandle(2), 0);
    LoadSE(3, "WAV\\SE0004.WAV");
    EXPECT_NE(gnWaveHandle(3), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SoundEffects, WithoutADeviceTheGameIsSilentAndNothingFails) {
    audiofix::AudioDriver none("no-such-driver");
    EXPECT_EQ(OpenMixer(), VB_FALSE);
    EXPECT_EQ(gnMixSession, 0);
    LoadSE(7, "WAV\\SE0001.WAV");
    EXPECT_EQ(gnWaveHandle.UBound(), 7);
    EXPECT_EQ(gnWaveHandle(7), 0);
    EXPECT_EQ(gtSE(7).sPath, gsDataPath + "\\wav\\se0001.wav");
    PlaySE(7, 7);
    StopSE(7);
    OpenWave(gtSE(7).sPath, 3);
    CloseMixer();
    CloseMixer();
    EXPECT_EQ(WaveMixLoadedWaves(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Music, PieceNumbersNameTheirFilesAndANewPieceReplacesTheOld) {
    LoadFrmMAIN();
    dir.write("Data/MUSIC/MUSIC01.MID", audiofix::OneNoteMidi(3.0, 4.0));
    dir.write("Data/MUSIC/MUSIC12.MID", audiofix::OneNoteMidi(3.0, 4.0));
    PlayMusic(1);
    EXPECT_EQ(gsMusicFile, gsDataPath + "\\MUSIC\\MUSIC01.MID");
    EXPECT_TRUE(frmMAIN->tmrMUSIC.Enabled());
    SendMci(MCI_STATUS_MODE);
    EXPECT_EQ(gsMciReply, "playing");
    PlayMusic(12);
    EXPECT_EQ(gsMusicFile, gsDataPath + "\\MUSIC\\MUSIC12.MID");
    SendMci(MCI_STATUS_MODE);
    EXPECT_EQ(gsMciReply, "playing");
    EXPECT_TRUE(boxes.empty());

    StopMidi();
    EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled());
    EXPECT_FALSE(MidiIsOpen());
    SendMci(MCI_STATUS_MODE);
    EXPECT_EQ(gsMciReply, "");
    StopMidi();
}

TEST_F(Music, AMissingPieceIsReportedOnceAndNothingFailsAfterIt) {
    LoadFrmMAIN();
    PlayMusic(5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "MIDIファイルがみつかりません\r\n" + ShownPath(gsMusicFile));
    EXPECT_EQ(boxes[0].style, MB_OKONLY);
    EXPECT_EQ(boxes[0].title, AppTitle());
    // The timer keeps ticking; its status queries find nothing and do nothing.
    EXPECT_TRUE(frmMAIN->tmrMUSIC.Enabled());
    runFor(0.7);
    tmrMUSIC_Timer();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(MidiIsOpen());
    StopMidi();
    EXPECT_EQ(boxes.size(), 1u);
}

// The real sound, rendered by SDL's disk driver: a 0.6 s piece must be heard again and
// again, restarted by the music timer within about half a second of each end.
TEST_F(Music, AFinishedPieceIsHeardAgain) {
    LoadFrmMAIN();
    std::string raw = dir.str() + "/out.raw";
    int rate = 0, channels = 0;
    {
        audiofix::AudioDriver disk("disk", raw);
        gsMusicFile = dir.write("Data/MUSIC/MUSIC03.MID", audiofix::OneNoteMidi(0.3, 0.6));
        PlayMidi();
        ASSERT_TRUE(MidiIsOpen());
        ASSERT_TRUE(AudioDeviceFormat(rate, channels));
        runFor(3.2);
        StopMidi();
    }
    std::vector<double> rms = audiofix::RmsPerWindow(dir.read("out.raw"), rate, channels, 0.05);
    ASSERT_GE(rms.size(), 40u) << "the disk driver rendered too little";
    const double loud = 300;
    int onsets = 0;
    bool sounding = false, heardLate = false;
    for (size_t i = 0; i < rms.size(); ++i) {
        bool on = rms[i] > loud;
        if (on && !sounding) ++onsets;
        if (on && i * 0.05 > 1.0) heardLate = true;
        sounding = on;
    }
    EXPECT_TRUE(heardLate) << "nothing sounded after the first pass";
    EXPECT_GE(onsets, 3) << "the piece did not play over and over";
    EXPECT_TRUE(boxes.empty());
}
