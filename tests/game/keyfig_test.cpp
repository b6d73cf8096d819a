#include "game/typing/modKANAINPUT.h"
#include "game/typing/modKEYFIG.h"
#include "tests/GameTest.h"
#include "tests/game/FixedKeyRecord.h"
#include <gtest/gtest.h>

namespace {

struct KeyFiguresTest : GameTest {};

// Worked by hand: 8 correct keys and 3 misses in 4 s of typing; 6 keys after the first ones
// in 1.5 + 1.6 s; first keys after 0.5 and 0.4 s; seconds of 1, 3, 2 and 2 correct keys.
TEST_F(KeyFiguresTest, FiguresOfAFixedRecordAreTheHandComputedOnes) {
    const tKeyFigures f = KeyFigures(fixedRecord());
    struct {
        const char* name;
        double got, want;
    } const cases[] = {
        {"KPM", f.fKpm, 120.0},                   // 8 × 60 / 4
        {"accuracy", f.fAccuracy, 72.7},          // 8 / 11
        {"RKPM", f.fRkpm, 116.1},                 // 6 × 60 / 3.1
        {"first-key latency", f.fFirstKey, 0.45}, // (0.5 + 0.4) / 2
        {"consistency", f.fConsistency, 64.6},    // 60 180 120 120: 100 × (1 − 42.43 / 120)
        {"typing time", f.fTypeSecs, 4.0},
        {"mean time of s", KeyMeanSecs(f.tKeys.at("s")), 0.2},
        {"mean time at し", KeyMeanSecs(f.tKana.at("し")), 0.2},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 0.05) << c.name;

    EXPECT_EQ(f.tSecondKpm, (std::vector<double>{60, 180, 120, 120}));
    EXPECT_EQ(f.tSecondMisses, (std::vector<int32_t>{1, 0, 1, 1}));

    // The keys that left the word, by the key it wanted; the key typed after a slip is none.
    ASSERT_EQ(f.tConfusions.size(), 2u);
    EXPECT_EQ(f.tConfusions[0].sIntended + f.tConfusions[0].sTyped + f.tConfusions[0].sKana,
              "nmに");
    EXPECT_EQ(f.tConfusions[1].sIntended + f.tConfusions[1].sTyped + f.tConfusions[1].sKana,
              "uyす");

    struct {
        const std::map<std::string, tKeyRate>* in;
        const char* what;
        int32_t tries, misses;
        double rate;
    } const rates[] = {
        {&f.tKeys, "s", 2, 0, 0},   {&f.tKeys, "u", 1, 1, 50},    {&f.tKeys, "n", 1, 1, 50},
        {&f.tKeys, "i", 2, 0, 0},   {&f.tKana, "す", 1, 1, 50},   {&f.tKana, "に", 1, 1, 50},
        {&f.tKana, "か", 1, 0, 0},  {&f.tPairs, "su", 0, 1, 100}, {&f.tPairs, "an", 0, 1, 100},
        {&f.tPairs, "si", 1, 0, 0},
    };
    for (const auto& c : rates) {
        ASSERT_TRUE(c.in->count(c.what)) << c.what;
        const tKeyRate& r = c.in->at(c.what);
        EXPECT_EQ(r.nTries, c.tries) << c.what;
        EXPECT_EQ(r.nMisses, c.misses) << c.what;
        EXPECT_DOUBLE_EQ(KeyMissRate(r), c.rate) << c.what;
    }
    EXPECT_FALSE(f.tKeys.count("y")) << "a slip counts against the key that was wanted";
    EXPECT_EQ(f.tPairs.size(), 6u) << "no pair runs over a slip or a Backspace (yu, mi, in)";
}

TEST_F(KeyFiguresTest, KanaEntryConfusesKanaKeys) {
    tKeyRecord r;
    tKeyWord w;
    w.sWord = "かさ";
    w.nMethod = INPUT_KANA;
    w.nExchange = 1;
    w.tKeys = {stroke(1, 0.5, 'c', "か"), stroke(2, 1.0, 'm', "た", "さ"),
               stroke(3, 1.5, 'b', "\b"), stroke(4, 2.0, 'c', "さ"),
               stroke(5, 2.5, 'e', "\n", "かさ")};
    w.nTimeMicros = 2500000;
    r.tWords = {w};
    r.nExchanges = 1;
    const tKeyFigures f = KeyFigures(r);
    ASSERT_EQ(f.tConfusions.size(), 1u);
    EXPECT_EQ(f.tConfusions[0].sIntended + f.tConfusions[0].sTyped, "さた");
    EXPECT_EQ(f.tKeys.at("さ").nMisses, 1);
    EXPECT_TRUE(f.tPairs.empty());
}

TEST_F(KeyFiguresTest, EdgeCasesGiveNoFigureOutOfRange) {
    // Nothing typed; and a word of an exchange never decided, which the counting left out.
    tKeyRecord r;
    EXPECT_EQ(KeyFigures(r).fConsistency, 0);
    EXPECT_TRUE(KeyFigures(r).tSecondKpm.empty());
    tKeyRecord open = fixedRecord();
    open.nExchanges = 1;
    const tKeyFigures f = KeyFigures(open);
    EXPECT_NEAR(f.fTypeSecs, 2.0, 1e-9);
    EXPECT_EQ(f.tTally.nCorrect, 4);
    // Equal seconds are perfectly steady; a second without keys among typed ones costs.
    EXPECT_DOUBLE_EQ(KeyConsistency({120, 120, 120}), 100);
    EXPECT_DOUBLE_EQ(KeyConsistency({0, 0}), 0);
    EXPECT_DOUBLE_EQ(KeyConsistency({300, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0); // never below 0
}

// The words a record had finished at a time of its typing: the ghost's place.
TEST_F(KeyFiguresTest, WordsAtATimeFollowTheRecord) {
    const tKeyRecord r = fixedRecord();
    struct {
        double secs, words;
    } const cases[] = {{0, 0}, {1.0, 0.5}, {2.0, 1}, {3.0, 1.5}, {4.0, 2}, {60, 2}};
    for (const auto& c : cases) EXPECT_NEAR(KeyWordsAt(r, c.secs), c.words, 1e-9) << c.secs;
}

} // namespace
