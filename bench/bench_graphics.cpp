// The cost of drawing: memory once the layers exist.
#include "BenchWindow.h"
#include "common/modCOMMON.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/screens/modLAYERS.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {
void BM_TitleMemory(benchmark::State& state) {
    // Opening does its work only while frmMAIN is null, so if an earlier benchmark in this process
    // opened the window, the time shown is close to nothing.
    for (auto _ : state) openTitleWindow();
    int allocated = 0;
    // Goes by the indices PIC itself reports, so no layer count is assumed here.
    for (int n : frmMAIN->PIC.Indices()) allocated += frmMAIN->PIC(n).surface().Allocated();
    // Resident memory of the whole process, including whatever benchmarks run before this one
    // still hold.
    state.counters["rss_mb"] = residentMb();
    state.counters["bitmaps"] = allocated;
}
BENCHMARK(BM_TitleMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
