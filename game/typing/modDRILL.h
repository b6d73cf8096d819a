// The drill: the player's weakest kana, keys and key pairs from the keystroke records of the
// last sessions, and the words of a practice drawn from a word file, in order of level, with
// at least half of them holding one of the three weakest kana.
#pragma once
#include "game/typing/modKEYREC.h"
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t DRILL_SESSIONS = 20; // records the ranking reads, the newest
constexpr double DRILL_DECAY = 0.8;   // weight of a session against the one after it
constexpr size_t DRILL_WEAK = 3;      // kana the drill works on

// A kana, key or key pair with its weighted figures.
struct tDrillItem {
    std::string sWhat;
    double fMissRate = 0; // weighted misses in percent of weighted tries and misses
    double fMeanSecs = 0; // weighted mean time of a correct press
    double fWeight = 0;   // weighted tries and misses: how much the figures rest on
};
struct tDrillRanking {
    std::vector<tDrillItem> tKana, tKeys, tPairs; // weakest first
    size_t nSessions = 0;
};

// The ranking of records, oldest first: the newest weighs 1, the one before DRILL_DECAY, then
// DRILL_DECAY², ... Items are ranked by miss rate, then by time per key (slower first), then
// in kana (or key) order; only those missed at all rank.
tDrillRanking DrillRanking(const std::vector<tKeyRecord>& records);
// The ranking of the newest DRILL_SESSIONS readable records of the folder.
tDrillRanking DrillFromRecords();
// The weakest n kana.
std::vector<std::string> DrillWeakKana(const tDrillRanking& r, size_t n = DRILL_WEAK);

// Whether the word holds one of the kana (in either script).
bool WordHasKana(const std::string& word, const std::vector<std::string>& kana);
// `count` words from a word file's words (in file order: five levels of a fifth each,
// shortest first), in order of level, drawn at random within a level by `seed`; a word
// comes twice only when the file has fewer words than the practice. With `weak` kana, at least
// half the words hold one of them (all such words of the file when it has fewer), put in
// place of others of their level where they can.
std::vector<std::string> DrawPracticeWords(const std::vector<std::string>& words, size_t count,
                                           const std::vector<std::string>& weak, uint32_t seed);
