// The cost of drawing: memory once the layers exist, and one battle frame.
#include "BenchWindow.h"
#include "common/modCOMMON.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/TYPE_MAIN.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/screens/modLAYERS.h"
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
    for (auto _ : state) openTitleWindow();
    int allocated = 0;
    for (int n : frmMAIN->PIC.Indices()) allocated += frmMAIN->PIC(n).surface().Allocated();
    state.counters["rss_mb"] = residentMb();
    state.counters["bitmaps"] = allocated;
}
BENCHMARK(BM_TitleMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A sheet and its mask with one round 100 x 100 sprite in cell 5, mirrored below.
void drawSheet(int16_t sheet, uint32_t colour) {
    Surface& s = frmMAIN->PIC(sheet).surface();
    Surface& m = frmMAIN->PIC(int16_t(sheet + 1)).surface();
    s.FillBox(0, 0, 999, 999, 0x000000);
    m.FillBox(0, 0, 999, 999, 0xFFFFFF);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x - 50) * (x - 50) + (y - 50) * (y - 50) < 45 * 45) {
                s.PSet(500 + x, y, colour + uint32_t(x));
                m.PSet(500 + x, y, 0x000000);
            }
    RasterCopy(s, 999, 1000, -1000, 1000, s, 0, 0, 1000, 1000, ROP_COPY);
    RasterCopy(m, 999, 1000, -1000, 1000, m, 0, 0, 1000, 1000, ROP_COPY);
}

void BM_BattleFrame(benchmark::State& state) {
    openTitleWindow();
    tFrmMAIN& m = *frmMAIN;
    for (int k = 1; k <= 3; ++k) m.PIC(gnLayer(k)).Move(50, 70, 480, 240);
    m.PIC(gnLayer(1)).SetBorder(true);
    m.PIC(gnLayer(1)).SetVisible(true);
    Surface& back = m.PIC(gnLayer(2)).surface();
    for (int y = 0; y < 240; y += 8)
        back.FillBox(0, y, 479, y + 7, uint32_t(0x402000 + y * 0x010101 / 2));
    drawSheet(gnLayer(4), 0x0000C0);
    drawSheet(gnLayer(5), 0xC00000);
    for (int s = 0; s <= 1; ++s) gnSlotPattern(s, 1) = 5;

    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        PicBlt(m, 0, 0, 480, 240, gnLayer(2), 0, 0, 480, 240, gnLayer(3), 0);
        for (int16_t s = 0; s <= 1; ++s) {
            int16_t x = 50, y = 120, w = 100, h = 100;
            PutCell(m, 1, s, x, y, w, h, gnLayer(3));
        }
        PicBlt(m, 0, 0, 480, 240, gnLayer(3), 0, 0, 480, 240, gnLayer(1), 0);
    }
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double frameMs = ms / double(state.iterations());

    // The baseline, on this machine in this run: memcpy of the bytes the frame writes (the
    // background into the buffer, each sprite's mask and sprite pass, the buffer to the
    // shown layer).
    const size_t layer = 480 * 240 * 4, cell = 100 * 100 * 4;
    std::vector<char> from(layer), to(layer);
    const int copies = 200;
    auto b0 = std::chrono::steady_clock::now();
    for (int i = 0; i < copies; ++i) {
        std::memcpy(to.data(), from.data(), layer);
        for (int pass = 0; pass < 4; ++pass)
            std::memcpy(to.data() + pass * cell, from.data(), cell);
        std::memcpy(from.data(), to.data(), layer);
        benchmark::ClobberMemory();
    }
    const double baseMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b0).count() /
        copies;
    state.counters["frame_ms"] = frameMs;
    state.counters["baseline_ms"] = baseMs;
    state.counters["ratio"] = frameMs / baseMs;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
} // namespace
