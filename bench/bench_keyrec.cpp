// Writing one battle's keystroke record at its end: the text of 100 words, the file written
// through a temporary one, and the folder kept to its newest 500 (full, as after many battles).
#include "BenchRecords.h"
#include "game/typing/modKEYREC.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

tKeyRecord hundredWords() {
    tKeyRecord r = BenchSession({{"ちゃわんむし", "chawanmusi"},
                                 {"がっこう", "gakkou"},
                                 {"シンクロナイズドスイミング", "sinkuronaizudosuiminngu"},
                                 {"すし", "susi"}},
                                0, {5, 0, "x", "ち"});
    r.sDate = "2026-12-19 05:30:00";
    r.sWordFile = "たべもの";
    r.sOpponent = "ライバル";
    r.sResult = "WIN";
    return r;
}

void BM_KeyRecordWrite(benchmark::State& state) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string keep = old ? old : "";
    char tmpl[] = "/tmp/keyduel-bench-keys-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("XDG_DATA_HOME", dir, 1);
    const tKeyRecord r = hundredWords();
    // The folder full first, as it stands after many battles.
    for (size_t i = 0; i < KEYREC_KEEP; ++i) WriteKeyRecord(r);
    // The baseline, taken by turns with the figure so that both meet the same disk: the same
    // bytes written through a temporary file beside them, as every save of the game is
    // (flushed to the disk), over one name.
    const std::string bytes = KeyRecordText(r), probe = std::string(dir) + "/baseline.keys";
    double write = 0, text = 0, baseline = 0;
    long n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(KeyRecordText(r)); // the text alone, a part of the whole
        auto t1 = std::chrono::steady_clock::now();
        if (WriteKeyRecord(r).empty()) state.SkipWithError("the record was not written");
        auto t2 = std::chrono::steady_clock::now();
        WriteFileAtomic(probe, bytes);
        auto t3 = std::chrono::steady_clock::now();
        text += std::chrono::duration<double>(t1 - t0).count();
        write += std::chrono::duration<double>(t2 - t1).count();
        baseline += std::chrono::duration<double>(t3 - t2).count();
        ++n;
    }
    state.counters["ms"] = 1e3 * write / double(n);
    state.counters["baseline_ms"] = 1e3 * baseline / double(n);
    state.counters["beyond_ms"] = std::max(0.0, 1e3 * (write - baseline) / double(n));
    state.counters["text_us"] = 1e6 * text / double(n);
    state.counters["bytes"] = double(KeyRecordText(r).size());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (old)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_KeyRecordWrite)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
