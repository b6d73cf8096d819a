// The base of every test fixture of the game and the data utility. Each test starts from
// the program's start values (ResetGameState, and the data utility's own state) and from the
// process's own clock, and leaves them so again (music stopped, mixer closed), so that a
// test passes the same alone, under ctest and in one process with all the others.
#pragma once
#include "datatool/modUTL.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/TestSeams.h"
#include <cmath>
#include <gtest/gtest.h>

struct GameTest : ::testing::Test {
    // In the constructor, so that a fixture's own SetUp (and its members) already see it.
    GameTest() { StartAfresh(); }
    ~GameTest() override { StartAfresh(); }
    static void StartAfresh() {
        SetYieldHook(nullptr);
        ResetClock();
        ResetGameState();
        modUTL_Reset();
    }

    // The clock runs `scale` times as fast as real time, for screens whose waits are long:
    // whole battles, the course, the idle title.
    static void UseFastClock(double scale = 20) { SetTimeScale(scale); }
    // The clock stands still, and every yield (DoEvents) moves it on by `step` seconds: the
    // screen's waits, timers and input scripts then see exact program times, however loaded
    // the machine is.
    static void UseManualClock(double step = 0.001) {
        SetManualClock();
        SetYieldHook([step] { AdvanceClock(step); });
    }
    // Moves the manual clock on to its next whole second, for screens that count whole
    // seconds of the clock.
    static void ToWholeSecond() {
        double now = SteadySeconds();
        AdvanceClock(std::ceil(now) - now);
    }
};
