// The cost of waiting: CPU while a screen polls, and the accuracy of a timed wait.
#include "common/modCOMMON.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <sys/resource.h>

namespace {
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A screen's polling loop, as the mode loop and the menus run it.
void BM_IdleLoopCpu(benchmark::State& state) {
    for (auto _ : state) {
        double cpu0 = cpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(3)) DoEvents();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpu0) / wall;
    }
}
BENCHMARK(BM_IdleLoopCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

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
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        sum += ms;
        worst = std::max(worst, std::abs(ms - 1000.0));
        ++n;
    }
    state.counters["mean_ms"] = sum / n;
    state.counters["worst_error_ms"] = worst;
}
BENCHMARK(BM_WaitTime10)->Iterations(8)->Unit(benchmark::kMillisecond);
} // namespace
