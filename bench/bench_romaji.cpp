// The romaji composition, one key at a time as the entry box's change handler calls it.
#include "game/typing/modROMAJI.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Words of every kind: long katakana, っ, ん before vowels and y, small kana, ー, digits, ・.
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
    "3びきのこぶた",
    "ヴァイオリン",
};

void BM_RomajiCompose(benchmark::State& state) {
    struct Word {
        std::string kana, keys;
    };
    std::vector<Word> words;
    for (const char* w : WORDS) words.push_back({w, KanaToRomaji(w)});
    double compose = 0, guide = 0;
    long keys = 0;
    tRomajiPref pref;
    for (auto _ : state) {
        for (const Word& w : words) {
            std::string text;
            for (char k : w.keys) {
                auto t0 = std::chrono::steady_clock::now();
                text = ComposeKana(text, std::string(1, k), w.kana, "とおい", &pref);
                auto t1 = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(RomajiGuide(w.kana, text, pref));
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
BENCHMARK(BM_RomajiCompose)->Unit(benchmark::kMicrosecond);

} // namespace
