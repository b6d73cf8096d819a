#include "TempDir.h"
#include "common/modCOMMON.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "tests/GameTest.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(PathJoinTest, ExactlyOneSeparator) {
    EXPECT_EQ(PathJoin("C:\\GAME", "\\WAV\\SE0001.WAV"), "C:\\GAME\\WAV\\SE0001.WAV");
    EXPECT_EQ(PathJoin("C:\\GAME\\", "WAV\\SE0001.WAV"), "C:\\GAME\\WAV\\SE0001.WAV");
    EXPECT_EQ(PathJoin("C:\\GAME", "WAV"), "C:\\GAME\\WAV");
    EXPECT_EQ(PathJoin("/home/a/data", "PROJVAVUZO2.TXT"), "/home/a/data\\PROJVAVUZO2.TXT");
    // Paths of this system end and start with "/" too: neither doubles the separator.
    EXPECT_EQ(PathJoin("/", "PROJVAVUZO2.TXT"), "/PROJVAVUZO2.TXT");
    EXPECT_EQ(PathJoin("/home/a/data/", "WAV\\SE0001.WAV"), "/home/a/data/WAV\\SE0001.WAV");
    EXPECT_EQ(PathJoin("/home/a/data", "/WAV"), "/home/a/data\\WAV");
    EXPECT_EQ(PathJoin("/", "\\WAV"), "/WAV");
    EXPECT_EQ(PathJoin("C:\\GAME\\", "\\WAV"), "C:\\GAME\\WAV");
}

TEST(GetFieldTest, CommaSeparatedFields) {
    struct Case {
        const char* line;
        int n;
        const char* field;
    } cases[] = {
        {"a,b,,d", 1, "a"},          {"a,b,,d", 2, "b"},    {"a,b,,d", 3, ""}, {"a,b,,d", 4, "d"},
        {"a,b,,d", 5, ""},           {"whole", 1, "whole"}, {"", 1, ""},       {"x,y", 3, ""},
        {" 1 , \"q,r\"", 2, " \"q"}, // nothing trimmed, quotes have no meaning
    };
    for (auto& c : cases)
        EXPECT_EQ(GetField(c.line, int16_t(c.n)), c.field) << c.line << " #" << c.n;
    EXPECT_EQ(GetFieldD("a;b", 2, ";"), "b");
}

TEST(MakeDirsTest, CreatesEveryMissingLevel) {
    TempDir t;
    MakeDirs(t.str() + "\\one\\two\\three");
    EXPECT_TRUE(FolderExists(t.str() + "\\one\\two\\three"));
    MakeDirs(t.str() + "/four/five/"); // paths typed on this system
    EXPECT_TRUE(FolderExists(t.str() + "\\four\\five"));
    MakeDirs(t.str() + "\\one\\two\\three"); // existing levels are left alone
}

TEST(CommonProcedures, WindowsFolderAndPlatformAnswers) {
    std::string w = GetWinDir();
    EXPECT_EQ(w, ConfigHome() + "/keyduel");
    EXPECT_TRUE(FolderExists(w));
    EXPECT_NE(w.back(), '\\');
    EXPECT_EQ(GetShortPath("/no/such file.txt"), "/no/such file.txt");
    EXPECT_EQ(LoWord(0x12345678), 0x5678);
    EXPECT_EQ(HiWord(0x12345678), 0x1234);
    EXPECT_EQ(LoWord(0x0001FFFF), -1);
    EXPECT_EQ(HiWord(int32_t(0xFFFF0000u)), -1);
}

namespace {
// The waits read the input state and the mode: each test starts and ends with them reset.
struct Waits : GameTest {
    void TearDown() override {}
};
} // namespace

TEST_F(Waits, EndedBySkipOnlyWhenEnabled) {
    gnSkipEnable = -1;
    gnSkipFlg = -1;
    double t0 = SteadySeconds();
    WaitTime(50);
    WaitTime100(500);
    WaitTime1000(5000);
    EXPECT_LT(SteadySeconds() - t0, 1.0); // three five-second waits cut short
    gnSkipEnable = 0;
    t0 = SteadySeconds();
    WaitTime(2);
    EXPECT_GE(SteadySeconds() - t0, 0.15);
}

namespace {
// Returns at a moment when the clock, counted in units of 1/scale second, is `frac` into a
// unit: the waits round their start to a whole unit, so their length depends on that phase.
double atPhase(double scale, double frac) {
    for (;;) {
        double u = SteadySeconds() * scale;
        if (std::abs(u - std::floor(u) - frac) < 0.03) return SteadySeconds();
    }
}
} // namespace

// While the person has won the race (gnLRFLG 1) the tenths wait starts 0.03 s early and the
// hundredths wait is 3 hundredths shorter; for the computer (0) or neither side (2) they
// are not changed.
TEST_F(Waits, ShortenedWhileThePlayerWonTheRace) {
    gnSkipEnable = 0;
    // Each wait three times: a busy machine can only lengthen a wait (a late wake-up) or
    // shorten it (a late start of the measurement), so the shortest run bounds it from above
    // and the longest from below.
    auto measure = [](double scale, double frac, auto wait) {
        double lo = 1e9, hi = 0;
        for (int i = 0; i < 3; ++i) {
            double t0 = atPhase(scale, frac);
            wait();
            double d = SteadySeconds() - t0;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return std::pair{lo, hi};
    };
    for (int16_t flag : {0, 1, 2}) {
        gnLRFLG = flag;
        // 0.6 into a tenth: the start rounds up, unless it is taken 0.03 s earlier.
        auto [tenthsLo, tenthsHi] = measure(10, 0.6, [] { WaitTime(1); });
        auto [hundLo, hundHi] = measure(100, 0.3, [] { WaitTime100(10); });
        if (flag == 1) {
            EXPECT_LT(tenthsLo, 0.08) << "starts from the tenth before: 0.04 s";
            EXPECT_LT(hundLo, 0.08) << "seven hundredths";
        } else {
            EXPECT_GT(tenthsHi, 0.12) << "flag " << flag << ": 0.14 s";
            EXPECT_GT(hundHi, 0.085) << "flag " << flag << ": ten hundredths";
        }
    }
    gnLRFLG = 1;
    auto [lo, hi] = measure(100, 0.3, [] { WaitTime100(2); }); // never less than no wait
    EXPECT_LT(lo, 0.01);
    (void)hi;
    gnLRFLG = 0;
}

TEST_F(Waits, WaitKeyTakesEnterKeypadZeroOrLeftClickOnly) {
    struct Step {
        int16_t key, button;
    };
    // Right click and Esc must not end the wait; the last step of each run must.
    std::vector<std::vector<Step>> runs = {
        {{0, 2}, {27, 0}, {13, 0}},
        {{27, 0}, {96, 0}},
        {{0, 2}, {0, 1}},
    };
    for (auto& steps : runs) {
        size_t next = 0;
        Timer t(30);
        t.onTimer = [&] {
            if (next < steps.size()) {
                gnKeyCode = steps[next].key;
                gnMouseButton = steps[next].button;
                gsInputQue += "K00";
                ++next;
            }
        };
        t.SetEnabled(true);
        WaitKey();
        t.SetEnabled(false);
        EXPECT_EQ(next, steps.size());
        EXPECT_EQ(gnKeyCode, 0);
        EXPECT_EQ(gnMouseButton, 0);
        EXPECT_EQ(gnMouseIndex, -1);
        EXPECT_EQ(gsInputQue, "");
    }
}

// In a scene Esc may skip, the skip request ends a key wait as it ends the timed waits;
// outside such a scene Esc does nothing (above).
TEST_F(Waits, WaitKeyEndsOnTheSkipOfASkippableScene) {
    gnSkipEnable = VB_TRUE;
    Timer t(30);
    t.onTimer = [] { gnSkipFlg = VB_TRUE; }; // what Esc does in such a scene
    t.SetEnabled(true);
    WaitKey();
    t.SetEnabled(false);
    EXPECT_NE(gnSkipFlg, 0);
    gnSkipEnable = VB_FALSE;
    gnSkipFlg = VB_FALSE;
}

// The timed waits end as soon as the window has closed (the program clock moves on by a yield
// or two, not by the waits' seconds), so a closed game does not sit out a scene's pauses.
TEST_F(Waits, TimedWaitsEndWhenTheProgramEnds) {
    UseManualClock();
    gnMode = MODE_END;
    const double t0 = SteadySeconds();
    WaitTime(50);
    WaitTime100(300);
    WaitTime1000(5);
    EXPECT_LT(SteadySeconds() - t0, 0.01);
}

// Closing the window ends the wait whatever else is held (a hang is the test's timeout), and
// the input is cleared.
TEST_F(Waits, WaitKeyLeavesWhenTheProgramEnds) {
    gnKeyCode = KEY_ESCAPE;
    gnMouseButton = MB_RIGHT;
    gsInputQue = "K1BM99";
    gnMode = MODE_END;
    WaitKey();
    EXPECT_EQ(gnMode, MODE_END);
    EXPECT_EQ(gnKeyCode, 0);
    EXPECT_EQ(gnMouseButton, 0);
    EXPECT_EQ(gnMouseIndex, -1);
    EXPECT_EQ(gsInputQue, "");
}
