#include "TempDir.h"
#include "common/modCOMMON.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(PathJoinTest, ExactlyOneSeparator) {
    EXPECT_EQ(PathJoin("C:\\GAME", "\\WAV\\SE0001.WAV"), "C:\\GAME\\WAV\\SE0001.WAV");
    EXPECT_EQ(PathJoin("C:\\GAME\\", "WAV\\SE0001.WAV"), "C:\\GAME\\WAV\\SE0001.WAV");
    EXPECT_EQ(PathJoin("C:\\GAME", "WAV"), "C:\\GAME\\WAV");
    EXPECT_EQ(PathJoin("/home/a/data", "PROJVAVUZO2.TXT"), "/home/a/data\\PROJVAVUZO2.TXT");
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
    EXPECT_EQ(IsWinNT(), -1);
    EXPECT_EQ(GetShortPath("/no/such file.txt"), "/no/such file.txt");
    EXPECT_EQ(LoWord(0x12345678), 0x5678);
    EXPECT_EQ(HiWord(0x12345678), 0x1234);
    EXPECT_EQ(LoWord(0x0001FFFF), -1);
    EXPECT_EQ(HiWord(int32_t(0xFFFF0000u)), -1);
}

TEST(Waits, EndedBySkipOnlyWhenEnabled) {
    gnLRFLG = 0;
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
    gnSkipFlg = 0;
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
TEST(Waits, ShortenedWhileThePlayerWonTheRace) {
    gnSkipEnable = 0;
    for (int16_t flag : {0, 1, 2}) {
        gnLRFLG = flag;
        // 0.6 into a tenth: the start rounds up, unless it is taken 0.03 s earlier.
        double t0 = atPhase(10, 0.6);
        WaitTime(1);
        double tenths = SteadySeconds() - t0;
        t0 = atPhase(100, 0.3);
        WaitTime100(10);
        double hundredths = SteadySeconds() - t0;
        if (flag == 1) {
            EXPECT_LT(tenths, 0.08) << "starts from the tenth before: 0.04 s";
            EXPECT_NEAR(hundredths, 0.067, 0.012);
        } else {
            EXPECT_GT(tenths, 0.12) << "flag " << flag << ": 0.14 s";
            EXPECT_NEAR(hundredths, 0.097, 0.012) << "flag " << flag;
        }
    }
    gnLRFLG = 1;
    double t0 = atPhase(100, 0.3);
    WaitTime100(2); // never less than no wait at all
    EXPECT_LT(SteadySeconds() - t0, 0.01);
    gnLRFLG = 0;
}

TEST(Waits, WaitKeyTakesEnterKeypadZeroOrLeftClickOnly) {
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
        gnMode = 0;
        WaitKey();
        t.SetEnabled(false);
        EXPECT_EQ(next, steps.size());
        EXPECT_EQ(gnKeyCode, 0);
        EXPECT_EQ(gnMouseButton, 0);
        EXPECT_EQ(gnMouseIndex, -1);
        EXPECT_EQ(gsInputQue, "");
    }
}

TEST(Waits, WaitKeyLeavesWhenTheProgramEnds) {
    ClearKey();
    gnMode = 9999;
    WaitKey();
    gnMode = 0;
    SUCCEED();
}
