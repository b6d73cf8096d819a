/*
 * Sums keystroke figures into a ranking of what the player misses, and draws practice words from a
 * list. DrillRanking adds up the figures of each record, weighted by age, in three maps, and
 * ranked() turns each map into a sorted list. DrillWeakKana gives names from the top of the kana
 * list in the form DrawPracticeWords takes, which first draws by level and then swaps in words
 * holding those kana. Nothing is kept between calls.
 */
#include "game/typing/modDRILL.h"
#include "game/typing/modKANA.h"
#include "game/typing/modKEYFIG.h"
#include "platform/Strings.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

struct tWeighted {
    double fTries = 0, fMisses = 0, fSecs = 0, fTimed = 0;
};

void addRates(std::map<std::string, tWeighted>& into, const std::map<std::string, tKeyRate>& from,
              double w) {
    for (const auto& [k, r] : from) {
        tWeighted& x = into[k];
        x.fTries += w * r.nTries;
        x.fMisses += w * r.nMisses;
        x.fSecs += w * r.fSecs;
        x.fTimed += w * r.nTimed;
    }
}

std::vector<tDrillItem> ranked(const std::map<std::string, tWeighted>& all) {
    std::vector<tDrillItem> out;
    for (const auto& [k, x] : all) {
        if (x.fMisses <= 0) continue;
        tDrillItem i;
        i.sWhat = k;
        i.fWeight = x.fTries + x.fMisses;
        // Misses are not part of the tries, so the base is their sum: 8 tries and 2 misses give a
        // weight of 10 and a rate of 20.
        i.fMissRate = 100 * x.fMisses / i.fWeight;
        i.fMeanSecs = x.fTimed > 0 ? x.fSecs / x.fTimed : 0;
        out.push_back(i);
    }
    // The map hands the items over in key order and the stable sort keeps that order for ties.
    // Comparing rounded figures, rather than testing for a small difference, keeps the ordering
    // consistent, as std::stable_sort requires.
    std::stable_sort(out.begin(), out.end(), [](const tDrillItem& a, const tDrillItem& b) {
        // Figures equal to a tenth of a percent and a millisecond are a tie: kana order.
        long ra = std::lround(a.fMissRate * 10), rb = std::lround(b.fMissRate * 10);
        if (ra != rb) return ra > rb;
        return std::lround(a.fMeanSecs * 1000) > std::lround(b.fMeanSecs * 1000);
    });
    return out;
}

} // namespace

tDrillRanking DrillRanking(const std::vector<tKeyRecord>& records) {
    std::map<std::string, tWeighted> kana, keys, pairs;
    double w = 1;
    // Runs from the newest record, the last, to the oldest: three records weigh 0.64, 0.8 and 1 in
    // their stored order.
    for (size_t i = records.size(); i-- > 0; w *= DRILL_DECAY) {
        const tKeyFigures f = KeyFigures(records[i]);
        addRates(kana, f.tKana, w);
        addRates(keys, f.tKeys, w);
        addRates(pairs, f.tPairs, w);
    }
    tDrillRanking r;
    r.tKana = ranked(kana);
    r.tKeys = ranked(keys);
    r.tPairs = ranked(pairs);
    r.nSessions = records.size();
    return r;
}

tDrillRanking DrillFromRecords() {
    return DrillRanking(ReadKeyRecords(DRILL_SESSIONS));
}

std::vector<std::string> DrillWeakKana(const tDrillRanking& r, size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < r.tKana.size() && i < n; ++i) out.push_back(r.tKana[i].sWhat);
    return out;
}

bool WordHasKana(const std::string& word, const std::vector<std::string>& kana) {
    // Only the word is folded to hiragana, so the list must hold single hiragana characters to
    // match.
    for (char32_t c : ToU32(word))
        for (const std::string& k : kana)
            if (Chr(ToHiragana(c)) == k) return true;
    return false;
}

std::vector<std::string> DrawPracticeWords(const std::vector<std::string>& words, size_t count,
                                           const std::vector<std::string>& weak, uint32_t seed) {
    std::vector<std::string> out;
    if (words.empty()) return out;
    std::mt19937 rng(seed);
    const size_t n = words.size();
    // Level l holds the words [bound(l), bound(l + 1)) of the file.
    const size_t per = std::max<size_t>(1, size_t(std::lround(double(n) / 5)));
    // The last level takes what rounding leaves: 22 words give levels of 4, 4, 4, 4 and 6. With 3
    // words the last two levels are empty.
    auto bound = [&](size_t l) { return l >= 5 ? n : std::min(n, l * per); };
    std::vector<bool> used(n, false);
    std::vector<size_t> pick(count), levelOf(count);
    size_t usedCount = 0;
    // Draws one unused word of [from, to) that passes ok and marks it used; -1 when there is none.
    auto take = [&](size_t from, size_t to, auto&& ok) -> long {
        std::vector<size_t> free;
        for (size_t j = from; j < to; ++j)
            if (!used[j] && ok(j)) free.push_back(j);
        if (free.empty()) return -1;
        size_t j = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(rng)];
        used[j] = true;
        ++usedCount;
        return long(j);
    };
    auto any = [](size_t) { return true; };
    for (size_t i = 0; i < count; ++i) {
        if (usedCount == n) { // the file is used up: it starts again
            std::fill(used.begin(), used.end(), false);
            usedCount = 0;
        }
        const size_t l = i * 5 / count;
        levelOf[i] = l;
        long j = take(bound(l), bound(l + 1), any);
        // An empty or used-up level falls back to the whole file. This cannot fail, since the
        // reset above leaves at least one word unused.
        if (j < 0) j = take(0, n, any);
        pick[i] = size_t(j);
    }
    if (!weak.empty()) {
        auto isWeak = [&](size_t j) { return WordHasKana(words[j], weak); };
        size_t have = 0;
        for (size_t j : pick) have += isWeak(j);
        // Rounded up: a practice of 5 words needs 3.
        const size_t need = (count + 1) / 2;
        // Others in random order make room for weak words, of their own level first.
        std::vector<size_t> order(count);
        for (size_t i = 0; i < count; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        for (size_t pass = 0; pass < 2 && have < need; ++pass)
            for (size_t i : order) {
                if (have >= need) break;
                if (isWeak(pick[i])) continue;
                const size_t l = levelOf[i];
                // The first pass keeps the level of the place; the second takes a weak word from
                // anywhere. A word swapped out stays marked used, so it cannot come back here.
                long j = pass == 0 ? take(bound(l), bound(l + 1), isWeak) : take(0, n, isWeak);
                if (j < 0) continue;
                pick[i] = size_t(j);
                ++have;
            }
    }
    for (size_t j : pick) out.push_back(words[j]);
    return out;
}
