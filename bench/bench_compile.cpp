// Compiling a long script file: reading, decoding and translating 10,000 lines.
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modCompile.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A script of 10,000 lines in blocks like those of story and battle scripts: a label,
// flow, flags, waits, sound, pictures, messages with Japanese text, blank lines and
// remarks. About 2.9 cells a line, so the whole file stays within the cell limit.
std::string LongScript() {
    std::string s;
    int lines = 0;
    auto add = [&](const std::string& line) {
        s += line + "\r\n";
        ++lines;
    };
    for (int i = 0; i < 6; ++i)
        add("command わざ" + std::to_string(i) + "," + std::to_string(i * 2) + "," +
            std::to_string(i * 2 + 1) + "," + std::to_string(i + 1));
    for (int i = 0; i < 32; ++i) add("chrdemo " + std::to_string(i) + "," + std::to_string(i + 1));
    for (int block = 1; lines < 10000; ++block) {
        const std::string b = std::to_string(block);
        const std::string block10[] = {
            "no " + b,
            "msg 0,12,　ここは タイピング大会の 会場。,今年も 腕じまんの 打ち手たちが,集まって"
            "きた。,1,0",
            "flg 201," + std::to_string(block % 2),
            "chkflg 201," + b + "," + b,
            "",
            "chrmsg 2,ようこそ！ わたしは 司会の ミコト。,,,1,0",
            "wave 0,5,-1,22",
            "; the host greets the player",
            "miriwait 70",
            "end",
        };
        for (const std::string& l : block10)
            if (lines < 10000) add(l);
    }
    return Cp932FromUtf8(s);
}

void BM_CompileScript(benchmark::State& state) {
    char tmpl[] = "/tmp/keyduel-bench-script-XXXXXX";
    int fd = mkstemp(tmpl);
    const std::string script = LongScript();
    if (fd < 0 || write(fd, script.data(), script.size()) != ssize_t(script.size())) {
        state.SkipWithError("cannot write the script file");
        return;
    }
    close(fd);
    int boxes = 0;
    SetMsgBoxResponder([&](const MsgBoxCall&) {
        ++boxes;
        return int(MR_OK);
    });
    double total = 0;
    int16_t cells = 0;
    for (auto _ : state) {
        tScript scr;
        int16_t nCount = 0;
        auto t0 = std::chrono::steady_clock::now();
        CompileScript(tmpl, nCount, scr.nLabel, scr.nCode, scr.sText, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cells = nCount;
        benchmark::DoNotOptimize(scr);
    }
    SetMsgBoxResponder(nullptr);
    // The baseline, on this machine in this run: reading the same file's fields with the
    // text reader, as any reader of a data file does.
    const int reads = 20;
    size_t fields = 0;
    auto b0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i) {
        TextReader in(tmpl);
        while (!in.Eof()) fields += in.ReadField().size();
        in.Close();
    }
    const double baseMs =
        1000.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - b0).count() /
        reads;
    benchmark::DoNotOptimize(fields);
    std::remove(tmpl);
    if (boxes) state.SkipWithError("the script did not compile");
    const double ms = 1000.0 * total / double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["baseline_ms"] = baseMs;
    state.counters["ratio"] = ms / baseMs;
    state.counters["cells"] = cells;
}
BENCHMARK(BM_CompileScript)->Unit(benchmark::kMillisecond);

} // namespace
