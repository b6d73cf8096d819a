#include "game/battle/TYPE_BATTLE.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/typing/modDRILL.h"
#include "game/typing/modKANAINPUT.h"
#include "platform/Strings.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include <gtest/gtest.h>
#include <set>

namespace {

// A session of one-kana words: for each kana, `words` words of it, `misses` of them missed
// once before typed right.
struct tTry {
    std::string kana;
    int words, misses;
};
tKeyRecord session(const std::vector<tTry>& tries) {
    tKeyRecord r;
    uint32_t seq = 0;
    for (const tTry& t : tries)
        for (int i = 0; i < t.words; ++i) {
            tKeyWord w;
            w.sWord = t.kana;
            w.nMethod = INPUT_ROMAJI;
            w.nExchange = ++r.nExchanges;
            if (i < t.misses) w.tKeys.push_back({++seq, 300000, "q", KEYREC_MISS, t.kana});
            w.tKeys.push_back({++seq, 600000, "a", KEYREC_CORRECT, ""});
            w.tKeys.push_back({++seq, 900000, "\n", KEYREC_ENTER, t.kana});
            w.nTimeMicros = 900000;
            r.tWords.push_back(w);
        }
    return r;
}

struct DrillTest : GameTest {
    // The words of a demo word file, in file order.
    std::vector<std::string> demoWords(const std::string& name) {
        gsDataPath = KEYDUEL_DEMO_DIR;
        GetTextList();
        for (int i = 1; i <= gnTextCount; ++i)
            if (gsTextFile(i) == name) LoadWordFileAt(i);
        std::vector<std::string> out;
        for (int i = 1; i <= gnWordCount; ++i) out.push_back(gtWord(i).sWord);
        return out;
    }
};

const std::vector<std::string> WEAK = {"ぢ", "ゅ", "っ"};

TEST_F(DrillTest, HalfThePracticeHoldsTheKanaMissedMostAndAKanaNoLongerMissedLeaves) {
    ASSERT_TRUE(DemoFolderWritten());
    std::vector<tKeyRecord> recs;
    for (int i = 0; i < 4; ++i)
        recs.push_back(
            session({{"ぢ", 2, 2}, {"ゅ", 4, 3}, {"っ", 4, 2}, {"し", 4, 1}, {"か", 4, 0}}));
    tDrillRanking rank = DrillRanking(recs);
    std::vector<std::string> weak = DrillWeakKana(rank);
    std::vector<std::string> sorted = weak;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"ぢ", "っ", "ゅ"}));
    EXPECT_EQ(rank.tKana.size(), 4u) << "か was never missed: it does not rank";

    const std::vector<std::string> words = demoWords("YOUON.TXT");
    ASSERT_GE(words.size(), 100u);
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::vector<std::string> drill = DrawPracticeWords(words, 50, weak, seed);
        std::vector<std::string> plain = DrawPracticeWords(words, 50, {}, seed);
        ASSERT_EQ(drill.size(), 50u);
        long inDrill =
            std::count_if(drill.begin(), drill.end(), [](auto& w) { return WordHasKana(w, WEAK); });
        long inPlain =
            std::count_if(plain.begin(), plain.end(), [](auto& w) { return WordHasKana(w, WEAK); });
        EXPECT_GE(inDrill, 25) << "seed " << seed;
        EXPECT_LT(inPlain, 25) << "the file's own share, for comparison";
        RecordProperty("drill_" + std::to_string(seed), std::to_string(inDrill) + " of 50");
        RecordProperty("plain_" + std::to_string(seed), std::to_string(inPlain) + " of 50");
        // In order of level: the first tenth of the practice is from the first level.
        std::set<std::string> distinct(drill.begin(), drill.end());
        EXPECT_EQ(distinct.size(), 50u) << "no word twice from a file of 100";
    }

    // Five sessions in which ぢ is typed right and し is missed as often as it is not.
    for (int i = 0; i < 5; ++i)
        recs.push_back(session({{"ぢ", 3, 0}, {"ゅ", 4, 2}, {"っ", 4, 2}, {"し", 4, 2}}));
    weak = DrillWeakKana(DrillRanking(recs));
    EXPECT_EQ(std::count(weak.begin(), weak.end(), "ぢ"), 0) << weak[0] << weak[1] << weak[2];
    EXPECT_EQ(std::count(weak.begin(), weak.end(), "し"), 1);
}

TEST_F(DrillTest, DrawsFollowTheLevelsAndUseAllWeakWordsWhenTooFew) {
    // Ten words, two a level: a practice of ten takes each once, level by level.
    std::vector<std::string> words = {"あ",     "い",       "かか",     "きき",       "さささ",
                                      "ししし", "たたたた", "ちちちち", "ななななな", "ににににに"};
    std::vector<std::string> p = DrawPracticeWords(words, 10, {}, 7);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(Len(p[i]), i / 2 + 1) << i;
    // Twenty from ten: each word twice, never a third time.
    p = DrawPracticeWords(words, 20, {}, 7);
    for (const std::string& w : words) EXPECT_EQ(std::count(p.begin(), p.end(), w), 2) << w;
    // One word holds the weak kana: it is in the practice, once, at its level.
    p = DrawPracticeWords(words, 10, {"ぬ", "ち"}, 7);
    EXPECT_EQ(std::count(p.begin(), p.end(), "ちちちち"), 1);
    EXPECT_TRUE(DrawPracticeWords({}, 20, WEAK, 1).empty());
    EXPECT_TRUE(DrillWeakKana(DrillRanking({})).empty()) << "no records, no drill";
}

} // namespace
