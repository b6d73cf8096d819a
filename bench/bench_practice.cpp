// The practice's figures: the drill's ranking computed from the records of 20 sessions, and
// the results screen drawn, against a memcpy of its pixels.
#include "BenchRecords.h"
#include "game/practice/modRESULTS.h"
#include "game/typing/modDRILL.h"
#include "platform/Surface.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using clk = std::chrono::steady_clock;
double msSince(clk::time_point t0) {
    return std::chrono::duration<double, std::milli>(clk::now() - t0).count();
}

// A session of 100 romaji words, a slip and its Backspace in every fourth.
tKeyRecord session(int n) {
    return BenchSession({{"ちゃわんむし", "chawanmusi"},
                         {"がっこう", "gakkou"},
                         {"きゅうしゅう", "kyuusyuu"},
                         {"すし", "susi"}},
                        n, {4, 2, "q", "ゃ"});
}

void BM_DrillFromTwentySessions(benchmark::State& state) {
    std::vector<tKeyRecord> recs;
    for (int i = 0; i < 20; ++i) recs.push_back(session(i));
    for (auto _ : state) benchmark::DoNotOptimize(DrillRanking(recs));
}
BENCHMARK(BM_DrillFromTwentySessions)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ResultsScreenDrawing(benchmark::State& state) {
    const tKeyRecord r = session(0);
    const tKeyFigures f = KeyFigures(r);
    tResultsView v;
    v.sTitle = "たべもの　練習 100語";
    v.tBests = {"練習 100語: KPM 300.0　95.0%", "対戦: KPM 280.0　97.0%"};
    Surface s(RESULTS_W, RESULTS_H);
    const size_t bytes = size_t(RESULTS_W) * RESULTS_H * 4;
    std::vector<char> from(bytes, 1), to(bytes);
    double drawMs = 0, copyMs = 0;
    long n = 0;
    for (auto _ : state) {
        auto t0 = clk::now(); // interleaved, so both see the same machine load
        for (int i = 0; i < 20; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        copyMs += msSince(t0) / 20;
        t0 = clk::now();
        DrawResults(s, r, f, v);
        drawMs += msSince(t0);
        ++n;
    }
    state.counters["draw_ms"] = drawMs / double(n);
    state.counters["memcpy_ms"] = copyMs / double(n);
    state.counters["ratio"] = drawMs / copyMs;
}
BENCHMARK(BM_ResultsScreenDrawing)->Unit(benchmark::kMicrosecond);

} // namespace
