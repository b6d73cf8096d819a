#include "game/typing/modKEYFIG.h"
#include "game/typing/modKANA.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modROMAJI.h"
#include "platform/Strings.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The kana entry's key of a key name (a kana on the key, or with Shift), for composing.
bool kanaStroke(const std::string& name, tKanaStroke& out) {
    for (const tKanaKey& k : KanaKeyTable()) {
        if (name == k.sKana) {
            out = {k.nPos, false};
            return true;
        }
        if (*k.sShift && name == k.sShift) {
            out = {k.nPos, true};
            return true;
        }
    }
    return false;
}

std::string strokeName(const tKanaStroke& s) {
    const tKanaKey* k = KanaKeyAt(s.nPos);
    if (!k) return "";
    return s.bShift && *k->sShift ? k->sShift : k->sKana;
}

// The key the word wants next from the entry ("" when the entry has strayed or is done).
std::string intendedKey(int16_t method, const std::string& word, const std::string& entry) {
    if (method == INPUT_KANA) {
        std::vector<tKanaStroke> w, e;
        KanaStrokes(word, w);
        KanaStrokes(entry, e);
        if (e.size() >= w.size() || !std::equal(e.begin(), e.end(), w.begin())) return "";
        return strokeName(w[e.size()]);
    }
    std::string guide = RomajiGuide(word, entry);
    return guide.empty() ? "" : guide.substr(0, 1);
}

// The entry after one key, composed as the typing composed it (the other side's word aside).
std::string typeKey(int16_t method, const std::string& entry, const tKeyStroke& k,
                    const std::string& word) {
    if (k.cJudge == KEYREC_ERASE) {
        if (method == INPUT_KANA) return KanaBackspace(entry);
        std::u32string u = ToU32(entry);
        if (!u.empty()) u.pop_back();
        return FromU32(u);
    }
    if (method == INPUT_KANA) {
        tKanaStroke s;
        return kanaStroke(k.sKey, s) ? KanaInputKey(entry, s.nPos, s.bShift, word, "") : entry;
    }
    return ComposeKana(entry, k.sKey, word, "");
}

// The entries a record's keys compose, kept for the one record: every time a word comes again
// its keys pass through the same entries, and composing one is the costly part of the figures.
struct tComposed {
    std::unordered_map<std::string, std::string> next; // the entry after a key
    std::unordered_map<std::string, std::string> kana; // the kana the entry stands at
    std::string key;                                   // the lookup's key, reused

    const std::string& typed(int16_t method, const std::string& entry, const tKeyStroke& k,
                             const std::string& word) {
        key.assign(1, char('0' + method));
        key += k.cJudge == KEYREC_ERASE ? '\b' : '+';
        key += word;
        key += '\0';
        key += entry;
        key += '\0';
        if (k.cJudge != KEYREC_ERASE) key += k.sKey;
        auto it = next.find(key);
        if (it == next.end()) it = next.emplace(key, typeKey(method, entry, k, word)).first;
        return it->second;
    }
    const std::string& kanaAt(const std::string& entry, const std::string& word) {
        key = word;
        key += '\0';
        key += entry;
        auto it = kana.find(key);
        if (it == kana.end()) it = kana.emplace(key, StatsKanaAt(entry, word)).first;
        return it->second;
    }
};

bool counted(const tKeyRecord& r, const tKeyWord& w) {
    return w.nExchange <= r.nExchanges; // the counting adds an exchange when it is decided
}

} // namespace

double KeyMissRate(const tKeyRate& r) {
    int32_t all = r.nTries + r.nMisses;
    return all > 0 ? 100.0 * r.nMisses / all : 0;
}

double KeyMeanSecs(const tKeyRate& r) {
    return r.nTimed > 0 ? r.fSecs / r.nTimed : 0;
}

double KeyConsistency(const std::vector<double>& kpm) {
    if (kpm.empty()) return 0;
    double mean = 0;
    for (double v : kpm) mean += v;
    mean /= double(kpm.size());
    if (mean <= 0) return 0;
    double var = 0;
    for (double v : kpm) var += (v - mean) * (v - mean);
    double sd = std::sqrt(var / double(kpm.size()));
    return std::max(0.0, 100.0 * (1 - sd / mean));
}

tKeyFigures KeyFigures(const tKeyRecord& r) {
    tKeyFigures f;
    f.tTally = KeyRecTally(r);
    f.fKpm = StatsKpm(f.tTally);
    f.fAccuracy = StatsAccuracy(f.tTally);
    f.fFirstKey = StatsMeanFirstKey(f.tTally);

    int32_t restKeys = 0;       // correct keys after each word's first
    double restSecs = 0;        // each word's time after its first key
    double base = 0;            // typing time before the word
    std::vector<double> keysAt; // typing time of every correct key
    std::vector<double> missesAt;
    std::map<std::pair<std::string, std::string>, tKeyConfusion> conf;
    tComposed composed;
    for (const tKeyWord& w : r.tWords) {
        if (!counted(r, w)) continue;
        const double wordSecs = w.nTimeMicros > 0 ? double(w.nTimeMicros) / 1e6 : 0;
        if (!w.tKeys.empty()) {
            std::u32string u = ToU32(w.sWord);
            for (char32_t c : u)
                if (IsKana(c)) f.tKana[Chr(ToHiragana(c))].nTries += 1;
        }
        std::string entry, prevKey;
        double prevAt = -1, firstAt = -1;
        bool first = true;
        for (const tKeyStroke& k : w.tKeys) {
            const double at = double(k.nMicros) / 1e6;
            const bool enter = k.sKey == "\n";
            const bool firstKey = first && !enter && k.cJudge != KEYREC_ERASE;
            if (firstKey) {
                first = false;
                firstAt = at;
            }
            if (enter) {
                if (k.cJudge == KEYREC_MISS && !k.sText.empty()) f.tKana[k.sText].nMisses += 1;
                if (k.cJudge == KEYREC_MISS) missesAt.push_back(base + at);
                continue;
            }
            if (k.cJudge == KEYREC_CORRECT) {
                keysAt.push_back(base + at);
                if (!firstKey) restKeys += 1;
                tKeyRate& key = f.tKeys[k.sKey];
                key.nTries += 1;
                if (prevAt >= 0) {
                    key.fSecs += at - prevAt;
                    key.nTimed += 1;
                    const std::string& kana = composed.kanaAt(entry, w.sWord);
                    if (!kana.empty()) {
                        f.tKana[kana].fSecs += at - prevAt;
                        f.tKana[kana].nTimed += 1;
                    }
                    if (w.nMethod == INPUT_ROMAJI && !prevKey.empty()) {
                        tKeyRate& pair = f.tPairs[prevKey + k.sKey];
                        pair.nTries += 1;
                        pair.fSecs += at - prevAt;
                        pair.nTimed += 1;
                    }
                }
            } else if (k.cJudge == KEYREC_MISS) {
                missesAt.push_back(base + at);
                // The key that took the entry off the word names the kana: the one miss that
                // says what was wanted. The keys typed after it follow from it.
                if (!k.sText.empty()) {
                    f.tKana[k.sText].nMisses += 1;
                    const std::string want = intendedKey(w.nMethod, w.sWord, entry);
                    f.tKeys[want.empty() ? k.sKey : want].nMisses += 1;
                    if (w.nMethod == INPUT_ROMAJI && !prevKey.empty() && !want.empty())
                        f.tPairs[prevKey + want].nMisses += 1;
                    if (!want.empty()) {
                        tKeyConfusion& c = conf[{want, k.sKey}];
                        c.sIntended = want;
                        c.sTyped = k.sKey;
                        c.sKana = k.sText;
                        c.nCount += 1;
                    }
                }
            }
            entry = composed.typed(w.nMethod, entry, k, w.sWord);
            // A pair runs between two correct keys typed one after the other.
            prevKey = k.cJudge == KEYREC_CORRECT ? k.sKey : "";
            prevAt = at;
        }
        if (firstAt >= 0 && wordSecs > firstAt) restSecs += wordSecs - firstAt;
        base += wordSecs;
    }
    f.fTypeSecs = base;
    f.fRkpm = restSecs > 0 ? restKeys * 60.0 / restSecs : 0;

    // Seconds of typing time: the plot shows the last part second too, the consistency
    // weighs whole seconds only.
    const size_t whole = size_t(std::floor(base + 1e-9));
    const size_t shown = size_t(std::ceil(base - 1e-9));
    f.tSecondKpm.assign(shown, 0);
    f.tSecondMisses.assign(shown, 0);
    auto secondOf = [&](double t) { return std::min(size_t(std::max(0.0, t)), shown - 1); };
    if (shown > 0) {
        for (double t : keysAt) f.tSecondKpm[secondOf(t)] += 60;
        for (double t : missesAt) f.tSecondMisses[secondOf(t)] += 1;
    }
    f.fConsistency = KeyConsistency(
        std::vector<double>(f.tSecondKpm.begin(), f.tSecondKpm.begin() + long(whole)));

    for (auto& [k, c] : conf) f.tConfusions.push_back(c);
    std::stable_sort(f.tConfusions.begin(), f.tConfusions.end(),
                     [](const auto& a, const auto& b) { return a.nCount > b.nCount; });
    if (f.tConfusions.size() > KEYFIG_CONFUSIONS) f.tConfusions.resize(KEYFIG_CONFUSIONS);
    return f;
}

double KeyWordsAt(const tKeyRecord& r, double secs) {
    double base = 0, done = 0;
    for (const tKeyWord& w : r.tWords) {
        if (w.nTimeMicros < 0) break;
        const double t = double(w.nTimeMicros) / 1e6;
        const bool finished = !w.tKeys.empty() && w.tKeys.back().sKey == "\n" &&
                              w.tKeys.back().cJudge == KEYREC_ENTER &&
                              !w.tKeys.back().sText.empty();
        if (secs < base + t) return finished && t > 0 ? done + (secs - base) / t : done;
        base += t;
        if (finished) done += 1;
    }
    return done;
}
