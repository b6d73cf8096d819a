// Start-up cost: the data folder, settings and project load on the demo data.
#include "game/core/TYPE_INIT.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include <benchmark/benchmark.h>
#include <chrono>

namespace {
void BM_StartToProject(benchmark::State& state) {
    const std::string demo = KEYDUEL_DEMO_DIR;
    if (!FileExists(demo + "/PROJVAVUZO2.TXT")) {
        state.SkipWithError("the demo data folder has not been built");
        return;
    }
    // The data folder is registered before the first pass, so the load is pointed at the demo
    // data.
    StorePut("QUELMAR", "QUELVAVUZO2", "DATAPATH", demo);
    int boxes = 0;
    SetMsgBoxResponder([&](const MsgBoxCall&) {
        ++boxes;
        return int(MR_OK);
    });
    double total = 0;
    int n = 0;
    bool failed = false;
    for (auto _ : state) {
        // Cleared before every pass, outside the timed part, so that each one begins from the same
        // uninitialised mark.
        gnInitDone = 0;
        auto t0 = std::chrono::steady_clock::now();
        LoadStartup();
        // Try stands on the left so that LoadProject still runs after an earlier failure; the
        // other way round, || would skip it and shorten the timed work.
        failed = !Try(LoadProject) || failed;
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        ++n;
    }
    SetMsgBoxResponder(nullptr);
    if (failed || boxes > 0) state.SkipWithError("the demo data did not load cleanly");
    state.counters["ms"] = total / n;
}
BENCHMARK(BM_StartToProject)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace
