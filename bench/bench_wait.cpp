// The cost of waiting: CPU while a screen polls, and the accuracy of a timed wait.
#include "BenchWindow.h"
#include "common/modCOMMON.h"
#include "game/media/modMIDI.h"
#include "game/screens/modTitle.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {
// The title screen on the demo data with its menu left alone: the memory of the whole
// program at the title, the CPU with the title music playing (the synthesiser's share),
// then the CPU of the screen's polling loop alone once the music is stopped.
void BM_TitleScreen(benchmark::State& state) {
    openTitleWindow();
    SetMsgBoxResponder([](const MsgBoxCall&) { return int(MR_OK); });
    for (auto _ : state) {
        int phase = 0;
        double cpu0 = 0, wall0 = 0;
        long wake0 = 0;
        auto measure = [&](const char* counter, const char* wakeups) {
            double wall = SteadySeconds() - wall0;
            state.counters[counter] = 100.0 * (cpuSeconds() - cpu0) / wall;
            state.counters[wakeups] = double(threadWakeups() - wake0) / wall;
            cpu0 = cpuSeconds();
            wall0 = SteadySeconds();
            wake0 = threadWakeups();
        };
        Timer watch(100); // its own ticks are a small part of the wake-ups counted
        watch.onTimer = [&] {
            if (phase == 0 && frmMAIN->PIC(0).Visible()) {
                state.counters["rss_mb"] = residentMb();
                cpu0 = cpuSeconds();
                wall0 = SteadySeconds();
                wake0 = threadWakeups();
                phase = 1;
            } else if (phase == 1 && SteadySeconds() - wall0 >= 5) {
                nudgeMenu();
                measure("cpu_music_percent", "wakeups_music");
                StopMidi();
                phase = 2;
            } else if (phase == 2 && SteadySeconds() - wall0 >= 10) {
                measure("cpu_percent", "wakeups");
                gnMode = 9999;
            }
        };
        watch.SetEnabled(true);
        gnMode = 1000;
        Main_Title();
        watch.SetEnabled(false);
    }
    SetMsgBoxResponder(nullptr);
    gnMode = 0;
}
BENCHMARK(BM_TitleScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WaitTime10(benchmark::State& state) {
    double worst = 0, sum = 0;
    int n = 0;
    int phase = 0;
    for (auto _ : state) {
        // Start at different points of a tenth: the wait's start is rounded to one.
        state.PauseTiming();
        SleepMs(phase = (phase + 37) % 100);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        WaitTime(10);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        sum += ms;
        worst = std::max(worst, std::abs(ms - 1000.0));
        ++n;
    }
    state.counters["mean_ms"] = sum / n;
    state.counters["worst_error_ms"] = worst;
}
BENCHMARK(BM_WaitTime10)->Iterations(8)->Unit(benchmark::kMillisecond);
} // namespace
