// The figures of one keystroke record: speed, accuracy, the speed without each word's waiting
// time, the first-key latency, the steadiness of the speed second by second, the keys and
// kana missed (as rates) and what was typed instead. The results screen, the drill and
// `keyduel --stats` read them; the counts of the statistics come from KeyRecTally.
#pragma once
#include "game/typing/modKEYREC.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How a key (or a kana, or a pair of keys) went over a record.
struct tKeyRate {
    int32_t nTries = 0;  // times it was to be typed: correct presses (for a kana: the times
                         // a word held it), misses not included
    int32_t nMisses = 0; // keys that took the entry off the word where it was to be typed
    double fSecs = 0;    // summed: the time from the key before to a correct press of it
    int32_t nTimed = 0;  // correct presses with a key before them in the same word
};
// Misses in percent of tries and misses (0 when neither).
double KeyMissRate(const tKeyRate& r);
// Mean seconds a correct press took (0 when none was timed).
double KeyMeanSecs(const tKeyRate& r);

// A key typed in place of another: the key the word wanted and the key pressed (for the kana
// entry both are kana keys), with the kana of the word it left.
struct tKeyConfusion {
    std::string sIntended;
    std::string sTyped;
    std::string sKana;
    int32_t nCount = 0;
};

struct tKeyFigures {
    tStatsTally tTally; // the statistics' counts (KeyRecTally)
    double fKpm = 0;
    double fAccuracy = 100;
    double fRkpm = 0;     // correct keys per minute, each word's first key and wait left out
    double fFirstKey = 0; // mean seconds from a word's appearance to its first key
    double fConsistency = 0;
    double fTypeSecs = 0; // typing time: the words' times one after the other
    // Each second of typing time: correct keys in it as KPM, and the misses in it.
    std::vector<double> tSecondKpm;
    std::vector<int32_t> tSecondMisses;
    std::vector<tKeyConfusion> tConfusions; // most frequent first (ties by key), at most 5
    std::map<std::string, tKeyRate> tKeys;  // by key: a romaji letter, a kana key's kana
    std::map<std::string, tKeyRate> tKana;  // by kana of the words (hiragana)
    std::map<std::string, tKeyRate> tPairs; // by two keys in a row ("sh"), romaji only
};

constexpr size_t KEYFIG_CONFUSIONS = 5;

// Every figure of the record's decided exchanges.
tKeyFigures KeyFigures(const tKeyRecord& r);
// Consistency of per-second speeds: 100 × (1 − σ / μ) of the whole seconds' speeds (σ the
// standard deviation over them, μ their mean), at least 0; 0 without a second or a key.
double KeyConsistency(const std::vector<double>& secondKpm);
// The words the record had finished after `secs` of typing time, with the part of the word
// then showing whose time had gone (2.5: two done, half the third's time gone).
double KeyWordsAt(const tKeyRecord& r, double secs);
