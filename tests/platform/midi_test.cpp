#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Midi.h"
#include "platform/TestSeams.h"
#include "platform/WaveMix.h"
#include "tests/ChildProcess.h"
#include "tests/TempDir.h"
#include "tests/platform/AudioFixtures.h"
#include <chrono>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace {
struct MidiBuffer : ::testing::Test {
    TempDir dir;
    void TearDown() override { MidiClose(); }
    // Yields until the condition holds or the time is up; the seconds it took.
    template <typename F> double waitFor(F done, double limit) {
        double t0 = SteadySeconds();
        while (!done() && SteadySeconds() - t0 < limit) DoEvents();
        return SteadySeconds() - t0;
    }
};
} // namespace

// In a fresh process: opening the audio device (as the wave mixer does at the start) has
// the synthesiser load its soundfont in the background, before any piece is opened, so that
// the first change of music does not pay for it.
TEST_CHILD(SoundfontLoadedAhead) {
    if (MidiSoundfontLoaded() || !AudioDeviceAcquire(44100, 2)) return 2;
    for (int i = 0; i < 1000 && !MidiSoundfontLoaded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool ahead = MidiSoundfontLoaded() && MidiPiecesRendered() == 0 && !MidiIsOpen();
    AudioDeviceRelease();
    return ahead ? 0 : 1;
}

TEST(Midi, TheSoundfontIsLoadedWhenTheAudioDeviceOpensAheadOfTheFirstPiece) {
    pid_t child = StartTestChild("SoundfontLoadedAhead");
    ASSERT_GT(child, 0);
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no audio device, or loaded before it opened";
}

// The piece plays for exactly its own length (not for the ring of its last note), and a
// restart plays the whole length again. (The first piece of a run waits for the soundfont
// before its first sound, so the clock starts once it is ready.)
TEST_F(MidiBuffer, APieceReportsPlayingForItsOwnLength) {
    std::string f = dir.write("A.MID", audiofix::OneNoteMidi(0.2, 0.8));
    ASSERT_TRUE(MidiOpen(f));
    EXPECT_TRUE(MidiIsStopped()) << "opened, not yet played";
    waitFor(MidiRenderFinished, 10);
    ASSERT_TRUE(MidiPlayFromStart());
    EXPECT_FALSE(MidiIsStopped());
    double played = waitFor(MidiIsStopped, 5);
    EXPECT_NEAR(played, 0.8, 0.15);
    EXPECT_TRUE(MidiRenderFinished());

    ASSERT_TRUE(MidiPlayFromStart());
    EXPECT_FALSE(MidiIsStopped());
    EXPECT_NEAR(waitFor(MidiIsStopped, 5), 0.8, 0.15);

    MidiPlayFromStart();
    MidiStop();
    EXPECT_TRUE(MidiIsStopped());
    EXPECT_TRUE(MidiIsOpen());
}

// Each piece is synthesised once: opening it again, or going back to it after another,
// takes the buffer already made; a file changed on disk is synthesised afresh.
TEST_F(MidiBuffer, APieceIsSynthesisedOnceAndAgainOnlyWhenItsFileChanges) {
    std::string a = dir.write("A.MID", audiofix::OneNoteMidi(0.2, 0.5));
    std::string b = dir.write("B.MID", audiofix::OneNoteMidi(0.3, 0.6));
    int before = MidiPiecesRendered();
    ASSERT_TRUE(MidiOpen(a));
    waitFor(MidiRenderFinished, 10);
    ASSERT_TRUE(MidiRenderFinished());
    ASSERT_TRUE(MidiOpen(b));
    waitFor(MidiRenderFinished, 10);
    ASSERT_TRUE(MidiOpen(a));
    EXPECT_TRUE(MidiRenderFinished()) << "the first piece was not kept";
    EXPECT_EQ(MidiPiecesRendered(), before + 2);

    SleepMs(20); // a later time of change
    dir.write("A.MID", audiofix::OneNoteMidi(0.2, 0.7));
    ASSERT_TRUE(MidiOpen(a));
    waitFor(MidiRenderFinished, 10);
    EXPECT_EQ(MidiPiecesRendered(), before + 3);
    ASSERT_TRUE(MidiPlayFromStart());
    EXPECT_NEAR(waitFor(MidiIsStopped, 5), 0.7, 0.15) << "the old buffer played";
}

// Files that are not MIDI, or missing, open nothing.
TEST_F(MidiBuffer, WhatIsNotAPieceOpensNothing) {
    for (std::string bytes : {std::string(), std::string("MThd"), std::string("RIFF....WAVE")}) {
        std::string f = dir.write("X.MID", bytes);
        EXPECT_FALSE(MidiOpen(f)) << bytes;
        EXPECT_FALSE(MidiIsOpen());
    }
    EXPECT_FALSE(MidiOpen(dir.str() + "/NONE.MID"));
    EXPECT_FALSE(MidiPlayFromStart());
    EXPECT_FALSE(MidiIsStopped());
}
