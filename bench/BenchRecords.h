// Keystroke records of 100 romaji words for the benchmarks: each word's keys one every
// 0.15 s from 0.4 s after it appeared, Enter on the last key's time, and now and then a slip
// and its Backspace before a key.
#pragma once
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modKEYREC.h"
#include <cstddef>
#include <string>
#include <vector>

struct tBenchWord {
    const char* word;
    const char* romaji;
};
struct tBenchSlip {
    int every;       // in every n-th word
    size_t at;       // before its key at this place
    const char* key; // the key typed instead
    const char* kana;
};

// Word i is words[(i + shift) % size].
inline tKeyRecord BenchSession(const std::vector<tBenchWord>& words, int shift,
                               const tBenchSlip& slip) {
    tKeyRecord r;
    r.sResult = "PRACTICE";
    uint32_t seq = 0;
    for (int i = 0; i < 100; ++i) {
        const tBenchWord& bw = words[size_t(i + shift) % words.size()];
        tKeyWord w;
        w.sWord = bw.word;
        w.nShownMicros = int64_t(i) * 3000000;
        w.nMethod = INPUT_ROMAJI;
        w.nExchange = i + 1;
        int64_t us = 400000;
        for (const char* c = bw.romaji; *c; ++c, us += 150000) {
            if (i % slip.every == 0 && c == bw.romaji + slip.at) {
                w.tKeys.push_back({++seq, us, slip.key, KEYREC_MISS, slip.kana});
                w.tKeys.push_back({++seq, us + 50000, "\b", KEYREC_ERASE, ""});
            }
            w.tKeys.push_back({++seq, us, std::string(1, *c), KEYREC_CORRECT, ""});
        }
        w.tKeys.push_back({++seq, us, "\n", KEYREC_ENTER, w.sWord});
        w.nTimeMicros = us;
        r.tWords.push_back(std::move(w));
    }
    r.nExchanges = 100;
    return r;
}
