// The interpreter's cost per simple statement: a long run of flg statements, executed by
// the run loop from label 0.
#include "game/script/modCompile.h"
#include "game/script/modSCRIPT.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

void BM_ScriptStatement(benchmark::State& state) {
    constexpr int STATEMENTS = 10000;
    tScript scr;
    int16_t nCount = 0;
    // Compiling happens once, outside the timed loop. Flag numbers run from 0 to 999 and values
    // from 0 to 6, so statement 1003 is "flg 3,2".
    bool compiled = Try([&] {
        for (int i = 0; i < STATEMENTS; ++i)
            CompileLine("flg " + std::to_string(i % 1000) + "," + std::to_string(i % 7), nCount,
                        scr.nLabel, scr.nCode, scr.sText, 0);
    });
    if (!compiled) {
        state.SkipWithError("the script did not compile");
        return;
    }
    int boxes = 0;
    // Answers any box at once, so an error cannot stall the run, and counts it so that a broken
    // run is not passed off as a figure.
    SetMsgBoxResponder([&](const MsgBoxCall&) {
        ++boxes;
        return int(MR_OK);
    });
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        tRunEnd end = RunScript(scr.nLabel, scr.nCode, scr.sText, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(end);
    }
    SetMsgBoxResponder(nullptr);
    if (boxes) state.SkipWithError("the run reported an error");
    // Seconds to nanoseconds per statement: 0.002 s over 4 runs of 10,000 statements gives 50.
    state.counters["ns"] = 1e9 * total / double(state.iterations()) / STATEMENTS;
}
BENCHMARK(BM_ScriptStatement)->Unit(benchmark::kMicrosecond);

} // namespace
