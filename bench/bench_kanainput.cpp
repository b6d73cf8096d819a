// The kana entry, one key at a time as the entry box's key handler calls it: the composition
// from the key's place, the key guide after it, and the check the statistics make of it.
#include "game/typing/modKANAINPUT.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Words of every kind: long katakana, voiced and half-voiced kana, small kana, ー, ・, ゔ.
const char* const WORDS[] = {
    "シンクロナイズドスイミング",
    "がくしゅうはっぴょうかい",
    "コンクリートミキサーしゃ",
    "アメリカンフットボール",
    "にわかあめにごちゅうい",
    "クァルテット",
    "こんにちは",
    "きんようび",
    "ディズニーランド",
    "ミッキー・マウス",
    "ぽんぽこぺんぺん",
    "ヴァイオリン",
};

void BM_KanaInput(benchmark::State& state) {
    struct Word {
        std::string kana;
        std::vector<tKanaStroke> keys;
    };
    std::vector<Word> words;
    for (const char* w : WORDS) {
        words.push_back({w, {}});
        KanaStrokes(w, words.back().keys);
    }
    double compose = 0, guide = 0;
    long keys = 0;
    for (auto _ : state) {
        for (const Word& w : words) {
            std::string text;
            for (const tKanaStroke& k : w.keys) {
                auto t0 = std::chrono::steady_clock::now();
                text = KanaInputKey(text, k.nPos, k.bShift, w.kana, "とおい");
                benchmark::DoNotOptimize(KanaOnTrack(text, w.kana));
                auto t1 = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(KanaKeyGuide(w.kana, text));
                auto t2 = std::chrono::steady_clock::now();
                compose += std::chrono::duration<double>(t1 - t0).count();
                guide += std::chrono::duration<double>(t2 - t1).count();
                ++keys;
            }
            if (text != w.kana) state.SkipWithError(("does not compose: " + w.kana).c_str());
        }
    }
    state.counters["us_per_key"] = 1e6 * compose / double(keys);
    state.counters["guide_us_per_key"] = 1e6 * guide / double(keys);
}
BENCHMARK(BM_KanaInput)->Unit(benchmark::kMicrosecond);

} // namespace
