/*
 * Turns the typing path's events into running tallies and writes one history line for each decided
 * battle or finished practice. An exchange opens first, then a word; keys and Enter are judged
 * against both sides' words while that word is open, and events outside an open word are ignored.
 * Closing the exchange adds its tally to the battle and session totals, and the battle's end
 * condenses the battle tally into a record. The same events also go to the key record, in the same
 * order. The later functions read the history file back for the window and the terminal summary.
 */
#include "game/typing/modSTATS.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/typing/modKANA.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modKEYREC.h"
#include "game/typing/modROMAJI.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>

tStatsTally gtStatsExchange;
tStatsTally gtStatsBattle;
tStatsTally gtStatsSession;
int32_t gnStatsBattles = 0;
uint32_t gnStatsChanges = 0;
std::string gsStatsOpponent;

namespace {
// modSTATS_Reset restores these; the flags and the cached history below are not in the list and
// are reset there by hand, so a new file-local variable needs its own line there.
StartValues startValues(gtStatsExchange, gtStatsBattle, gtStatsSession, gnStatsBattles,
                        gnStatsChanges, gsStatsOpponent);

// historyLines compares whole lines with this text to drop the header. If the wording changes, a
// file with the former header has that line kept as data, although ParseStatsRecord rejects it
// because "kpm" is no number.
const char* const HISTORY_HEADER =
    "date\tword_file\topponent\tkpm\taccuracy\tmisses\tresult\tmissed_kana";

// wordOpen is set only while exchangeOpen is true, and whatever closes the exchange closes the
// word too, so the key procedures need to test wordOpen alone.
bool exchangeOpen = false; // between the set-up of an exchange and its decision
bool wordOpen = false;     // the person's word is showing and its time runs
bool firstKeySeen = false; // the showing word has had its first key
double wordShownAt = 0;

// historyRead is separate from the vector because a history that was read may rightly be empty and
// must not be read again on each call.
std::vector<tStatsRecord> history;
bool historyRead = false;

// Closes the time of the showing word at t.
void closeWord(double t) {
    // StatsEnter closes the word and StatsExchangeEnd closes again; this test keeps the word's
    // time from being added twice.
    if (!wordOpen) return;
    gtStatsExchange.fTypeSecs += std::max(0.0, t - wordShownAt);
    KeyRecWordEnd(t);
    wordOpen = false;
}

// The kana of the word where the entry first differs from it ("" past its end).
std::string kanaAt(const std::string& entry, const std::string& word) {
    std::u32string w = ToU32(word);
    // Kana of either script match, so for entry "しk" and word "シカ" the common prefix is 1 and the
    // result is "か". Hiragana as the key lets カ and か share one count.
    size_t i = SameKanaPrefix(ToU32(entry), w);
    if (i >= w.size()) return "";
    return Chr(ToHiragana(w[i]));
}

// One field of a line: no tab or line break inside.
std::string field(const std::string& s) {
    std::string out = s;
    // Working on bytes is enough: in UTF-8 every byte of a multibyte character is 0x80 or above,
    // so none can equal a tab or line break.
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

// The whole text must be a number: "12x" and "" are refused. v may be overwritten even when the
// result is false.
bool parseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string opponentName() {
    if (!gsStatsOpponent.empty()) return gsStatsOpponent;
    // Each lookup may raise an error; Try then leaves name empty and the next source is used. If
    // both fail the opponent is recorded as "".
    std::string name;
    Try([&] { name = gsChrText(1, 0); });
    if (name.empty()) Try([&] { name = gsRosterName(gnSlotChr(1)); });
    return name;
}

// The data lines of the history file (not its header), as they stand.
std::vector<std::string> historyLines() {
    std::vector<std::string> lines;
    std::string bytes;
    if (!Try([&] { bytes = ReadFileBytes(StatsHistoryPath()); })) return lines;
    for (std::string& l : Split(bytes, "\n")) {
        // Accepts a file whose lines end in CR LF; otherwise the CR would stick to the last field
        // and the header would not be recognised.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.empty() || l == HISTORY_HEADER) continue;
        lines.push_back(l);
    }
    return lines;
}

// Counts of "し×3 つ×1" into a tally.
void addKanaText(std::map<std::string, int32_t>& into, const std::string& text) {
    for (const std::string& part : Split(text, " ")) {
        // Positions count characters from 1, so "し×3" gives x = 2, kana "し" and count 3. x is 0
        // without a "×" and 1 with no kana before it; both are skipped.
        long x = InStr(part, "×");
        if (x <= 1) continue;
        double n = 0;
        if (parseNumber(Mid(part, x + 1), n) && n > 0) into[Left(part, x - 1)] += int32_t(n);
    }
}

// The first key of the showing word starts its time to the first key.
void noteFirstKey(double t) {
    // Backspace does not come here, so it neither starts nor ends the wait for the first key.
    if (firstKeySeen) return;
    firstKeySeen = true;
    gtStatsExchange.fFirstKeySecs += std::max(0.0, t - wordShownAt);
    gtStatsExchange.nFirstKeys += 1;
}

// Judges one key by the entry before (prev) and after it (next): correct while the entry
// spells the start of a word, else missed, naming the kana of the word it left. The key
// record keeps the key as judged here.
void judgeKey(double t, const std::string& key, const std::string& prev, const std::string& next,
              const std::string& own, const std::string& other) {
    tStatsTally& x = gtStatsExchange;
    // Either word will do, since the person may be typing the own word or the other's to block.
    if (StatsOnTrack(next, own) || StatsOnTrack(next, other)) {
        x.nCorrect += 1;
        KeyRecKey(t, key, KEYREC_CORRECT);
        return;
    }
    x.nMissed += 1;
    // The kana is named once, by the key that left the word.
    const std::string* w = StatsOnTrack(prev, own)     ? &own
                           : StatsOnTrack(prev, other) ? &other
                                                       : nullptr;
    std::string kana;
    // With own "かさ" and entry "か", the key "t" gives "かt": a miss counted under "さ". A following
    // "a" finds prev already astray, so it is a miss without a kana. A key past a complete word
    // also names none. When prev fits both words, the own word supplies the kana.
    if (w) {
        kana = kanaAt(next, *w);
        if (!kana.empty()) x.tMissedKana[kana] += 1;
    }
    KeyRecKey(t, key, KEYREC_MISS, kana);
}

} // namespace

std::string StatsFixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// 120 correct keys in 40 seconds give 180. The factor 60.0 keeps the division out of integers.
double StatsKpm(const tStatsTally& t) {
    return t.fTypeSecs > 0 ? t.nCorrect * 60.0 / t.fTypeSecs : 0;
}

double StatsKanaPm(const tStatsTally& t) {
    return t.fTypeSecs > 0 ? t.nKana * 60.0 / t.fTypeSecs : 0;
}

double StatsAccuracy(const tStatsTally& t) {
    int32_t all = t.nCorrect + t.nMissed;
    return all > 0 ? 100.0 * t.nCorrect / all : 100;
}

double StatsMeanFirstKey(const tStatsTally& t) {
    return t.nFirstKeys > 0 ? t.fFirstKeySecs / t.nFirstKeys : 0;
}

double StatsMeanEnter(const tStatsTally& t) {
    return t.nEnters > 0 ? t.fEnterSecs / t.nEnters : 0;
}

std::vector<std::pair<std::string, int32_t>> StatsTopKana(const tStatsTally& t, size_t n) {
    std::vector<std::pair<std::string, int32_t>> v(t.tMissedKana.begin(), t.tMissedKana.end());
    // The map hands the kana over in key order and a stable sort keeps that order among equal
    // counts, so the ties need no second comparison.
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (v.size() > n) v.resize(n);
    return v;
}

// addKanaText reads this text back from the history, so the space between parts and the "×" must
// change in both places together.
std::string StatsKanaText(const std::vector<std::pair<std::string, int32_t>>& kana) {
    std::string s;
    for (const auto& [k, n] : kana) s += (s.empty() ? "" : " ") + k + "×" + Str(n);
    return s;
}

// Every field of the tally has to be added here; one left out would stay in the exchange and never
// reach the battle, the session or StatsWithRunning.
void StatsAdd(tStatsTally& into, const tStatsTally& t) {
    into.nCorrect += t.nCorrect;
    into.nMissed += t.nMissed;
    into.nBackspace += t.nBackspace;
    into.fTypeSecs += t.fTypeSecs;
    into.fFirstKeySecs += t.fFirstKeySecs;
    into.nFirstKeys += t.nFirstKeys;
    into.fEnterSecs += t.fEnterSecs;
    into.nEnters += t.nEnters;
    into.nExchanges += t.nExchanges;
    into.nKana += t.nKana;
    for (const auto& [k, n] : t.tMissedKana) into.tMissedKana[k] += n;
}

size_t StatsSpelled(const std::string& entry, const std::string& word) {
    return SameKanaPrefix(ToU32(entry), ToU32(word));
}

std::string StatsKanaAt(const std::string& entry, const std::string& word) {
    return kanaAt(entry, word);
}

bool StatsOnTrack(const std::string& entry, const std::string& word) {
    if (InputMethod() == INPUT_KANA) return KanaOnTrack(entry, word);
    // An empty word is matched by nothing, not even an empty entry, so a side without a word
    // cannot make keys count as correct.
    if (word.empty()) return false;
    // This and the kana test below must come before the guide, which is also "" for a complete
    // word and for a word without kana. In the plain comparison an entry longer than the word
    // fails: "cats" is off "cat".
    if (entry.empty() || entry == word) return true;
    if (!HasKana(word)) return word.compare(0, entry.size(), entry) == 0;
    // The guide is empty exactly when the entry has strayed (the word is not complete).
    return !RomajiGuide(word, entry).empty();
}

// The session tally and the count of battles run on across battles and are left alone.
void StatsBattleStart() {
    gtStatsBattle = tStatsTally{};
    gtStatsExchange = tStatsTally{};
    exchangeOpen = wordOpen = false;
    KeyRecBattleStart();
    ++gnStatsChanges;
}

// In the demo exchangeOpen stays false, so StatsWordShown opens no word and the key and Enter
// procedures return at once.
void StatsExchangeStart() {
    gtStatsExchange = tStatsTally{};
    exchangeOpen = gnSubMode != MODE_DEMO; // the demo's fights are the computer's
    wordOpen = false;
    ++gnStatsChanges;
}

void StatsWordShown(double t, const std::string& word) {
    if (!exchangeOpen) return;
    // A word replaced without Enter gets its time up to now before wordShownAt moves on to the new
    // one.
    closeWord(t);
    if (word.empty()) return;
    wordOpen = true;
    firstKeySeen = false;
    wordShownAt = t;
    KeyRecWord(t, word);
}

void StatsKeys(double t, const std::string& before, const std::string& keys, size_t erased,
               const std::string& own, const std::string& other) {
    if (!wordOpen) return;
    tStatsTally& x = gtStatsExchange;
    std::u32string k = ToU32(keys);
    if (k.empty()) {
        x.nBackspace += int32_t(erased);
        for (size_t i = 0; i < erased; ++i) KeyRecKey(t, "\b", KEYREC_ERASE);
        ++gnStatsChanges;
        return;
    }
    noteFirstKey(t);
    // Each key is judged on its own: the entry composed up to it, before and after.
    std::string prev = before;
    for (size_t i = 0; i < k.size(); ++i) {
        // Each step composes from `before` with one more key: before "か" and keys "sa" give "かs",
        // then "かさ", two correct keys for the word "かさ". No pref is passed, so judging does not
        // note spellings.
        std::string next = ComposeKana(before, FromU32(k.substr(0, i + 1)), own, other);
        judgeKey(t, FromU32(k.substr(i, 1)), prev, next, own, other);
        prev = next;
    }
    ++gnStatsChanges;
}

void StatsKanaKey(double t, const std::string& before, const std::string& after,
                  const std::string& own, const std::string& other) {
    if (!wordOpen) return;
    noteFirstKey(t);
    judgeKey(t, KeyRecKanaKey(before, after), before, after, own, other);
    ++gnStatsChanges;
}

void StatsEnter(double t, const std::string& entry, const std::string& own,
                const std::string& other) {
    if (!wordOpen) return;
    tStatsTally& x = gtStatsExchange;
    x.fEnterSecs += std::max(0.0, t - wordShownAt);
    x.nEnters += 1;
    bool hit = entry == own || entry == other;
    if (hit) x.nKana += int32_t(Len(entry));
    // Enter on a word not finished is a miss of its own; once the entry has strayed, the key
    // that took it off was the miss.
    if (!hit && StatsOnTrack(entry, own)) {
        x.nMissed += 1;
        std::string kana = kanaAt(entry, own);
        if (!kana.empty()) x.tMissedKana[kana] += 1;
        KeyRecKey(t, "\n", KEYREC_MISS, kana);
    } else {
        KeyRecKey(t, "\n", KEYREC_ENTER, hit ? entry : "");
    }
    // Closed after the key is recorded, so that the Enter precedes the word's end in the key
    // record. Further keys are ignored until the next word is shown.
    closeWord(t);
    ++gnStatsChanges;
}

void StatsExchangeEnd(double t) {
    if (!exchangeOpen) return;
    // The word must be closed before the tallies are added, or its time would be lost to the
    // battle and session. Clearing exchangeOpen makes a second call add nothing.
    closeWord(t);
    exchangeOpen = false;
    gtStatsExchange.nExchanges = 1;
    KeyRecExchangeEnd();
    StatsAdd(gtStatsBattle, gtStatsExchange);
    StatsAdd(gtStatsSession, gtStatsExchange);
    ++gnStatsChanges;
}

tStatsTally StatsWithRunning(const tStatsTally& t, double now) {
    tStatsTally out = t;
    if (!exchangeOpen) return out;
    StatsAdd(out, gtStatsExchange);
    // The open word's time enters the exchange only in closeWord, so it is added to the copy here:
    // 30 s in t, 5 s in the exchange and a word shown 2 s ago make 37 s.
    if (wordOpen) out.fTypeSecs += std::max(0.0, now - wordShownAt);
    return out;
}

namespace {

// The battle's (or practice's) line goes into the history and its keys into a record.
void endSession(const std::string& opponent, const std::string& result) {
    const tStatsTally& b = gtStatsBattle;
    tStatsRecord r;
    r.sDate = nowText();
    r.sWordFile = gsWordTitle;
    r.sOpponent = opponent;
    r.fKpm = StatsKpm(b);
    r.fAccuracy = StatsAccuracy(b);
    r.nMisses = b.nMissed;
    r.sResult = result;
    r.sKana = StatsKanaText(StatsTopKana(b, 3));
    AppendStatsHistory(r); // a history that cannot be written never stops the game
    KeyRecBattleEnd(r);
    ++gnStatsChanges;
}

} // namespace

void StatsBattleEnd(int16_t result) {
    // An exchange still open is dropped here, not added, so StatsExchangeEnd has to come first for
    // its keys to count.
    exchangeOpen = wordOpen = false;
    if (gnSubMode == MODE_DEMO || (result != 0 && result != 1)) return;
    gnStatsBattles += 1;
    endSession(opponentName(), result == 0 ? "WIN" : "LOSE");
}

std::string StatsPracticeLength(int32_t words) {
    return Str(long(words)) + "語";
}

void StatsPracticeEnd(int32_t done, int32_t words) {
    // A practice leaves gnStatsBattles as it is; its result text is what StatsBattlesOnly later
    // filters on.
    exchangeOpen = wordOpen = false;
    const std::string length = StatsPracticeLength(words);
    endSession(done >= words ? length : Str(long(done)) + "/" + length, STATS_PRACTICE);
}

std::string StatsHistoryPath() {
    return DataHome() + "/keyduel/history.tsv";
}

// The column order is shared with HISTORY_HEADER and with the indexes in ParseStatsRecord; the
// three must change together.
std::string StatsRecordLine(const tStatsRecord& r) {
    return field(r.sDate) + "\t" + field(r.sWordFile) + "\t" + field(r.sOpponent) + "\t" +
           StatsFixed1(r.fKpm) + "\t" + StatsFixed1(r.fAccuracy) + "\t" + Str(r.nMisses) + "\t" +
           field(r.sResult) + "\t" + field(r.sKana);
}

bool ParseStatsRecord(const std::string& line, tStatsRecord& r) {
    std::vector<std::string> f = Split(line, "\t");
    // Seven fields are enough because the missed kana, the eighth, may be absent. r is assigned
    // only after every check, so a refused line leaves the caller's record untouched.
    if (f.size() < 7) return false;
    tStatsRecord x;
    double misses = 0;
    if (!parseNumber(f[3], x.fKpm) || !parseNumber(f[4], x.fAccuracy) || !parseNumber(f[5], misses))
        return false;
    x.sDate = f[0];
    x.sWordFile = f[1];
    x.sOpponent = f[2];
    x.nMisses = int32_t(misses);
    x.sResult = f[6];
    if (f.size() > 7) x.sKana = f[7];
    r = x;
    return true;
}

std::vector<tStatsRecord> ReadStatsHistory() {
    std::vector<tStatsRecord> out;
    for (const std::string& l : historyLines()) {
        tStatsRecord r;
        if (ParseStatsRecord(l, r)) out.push_back(r);
    }
    return out;
}

bool AppendStatsHistory(const tStatsRecord& r) {
    // Lines this version cannot read are kept as they stand: they are the player's record.
    std::vector<std::string> lines = historyLines();
    lines.push_back(StatsRecordLine(r));
    // Unreadable lines count towards the limit too. With 1,000 lines in the file, 1,001 stand here
    // and the oldest goes; a longer file is cut to the limit at once.
    if (lines.size() > STATS_HISTORY_MAX)
        lines.erase(lines.begin(), lines.end() - long(STATS_HISTORY_MAX));
    std::string bytes = std::string(HISTORY_HEADER) + "\n";
    for (const std::string& l : lines) bytes += l + "\n";
    bool ok = Try(
        [&] {
            MakeDirs(DataHome() + "/keyduel");
            WriteFileAtomic(StatsHistoryPath(), bytes);
        },
        [](const RuntimeError&) {});
    // The cache takes the record even if writing failed, so this run still shows the battle. A
    // history not yet read is left alone: StatsHistory will later read the file with this line in
    // it.
    if (historyRead) {
        history.push_back(r);
        if (history.size() > STATS_HISTORY_MAX) history.erase(history.begin());
    }
    return ok;
}

// The reference is to the cache itself; an append or a reset changes it, so iterators into it must
// not be kept across those calls.
const std::vector<tStatsRecord>& StatsHistory() {
    if (!historyRead) {
        history = ReadStatsHistory();
        historyRead = true;
    }
    return history;
}

std::map<std::string, tStatsBest> StatsBestByFile(const std::vector<tStatsRecord>& h) {
    std::map<std::string, tStatsBest> best;
    for (const tStatsRecord& r : h) {
        tStatsBest& b = best[r.sWordFile];
        // Results of 200.0 at 95 %, 210.0 at 90 % and 210.0 at 97 % leave 210.0 at 97 %, of 3
        // battles. Practice lines are not filtered here; the caller passes battles only if it
        // wants that.
        if (b.nBattles == 0 || r.fKpm > b.fKpm || (r.fKpm == b.fKpm && r.fAccuracy > b.fAccuracy)) {
            b.fKpm = r.fKpm;
            b.fAccuracy = r.fAccuracy;
        }
        b.nBattles += 1;
    }
    return best;
}

std::vector<tStatsRecord> StatsBattlesOnly(const std::vector<tStatsRecord>& all) {
    std::vector<tStatsRecord> h;
    std::copy_if(all.begin(), all.end(), std::back_inserter(h),
                 [](const tStatsRecord& r) { return r.sResult != STATS_PRACTICE; });
    return h;
}

std::string StatsSummary(const std::vector<tStatsRecord>& all) {
    std::string path = StatsHistoryPath();
    const std::vector<tStatsRecord> h = StatsBattlesOnly(all);
    // The averages below divide by the number of battles and the last line uses h.back(), so an
    // empty history has to leave here.
    if (h.empty()) return "No battles recorded yet (" + path + ").\n";
    // Plain means over the battles: a short battle weighs as much as a long one. The range must
    // not be empty.
    auto figures = [](auto from, auto to) {
        double kpm = 0, acc = 0;
        long misses = 0, n = 0;
        for (auto it = from; it != to; ++it, ++n) {
            kpm += it->fKpm;
            acc += it->fAccuracy;
            misses += it->nMisses;
        }
        return StatsFixed1(kpm / double(n)) + " KPM, " + StatsFixed1(acc / double(n)) +
               " % accuracy, " + Str(misses) + " misses";
    };
    long won = std::count_if(h.begin(), h.end(), [](auto& r) { return r.sResult == "WIN"; });
    std::string s = "Typing history: " + Str(long(h.size())) + " battles, " + Str(won) + " won, " +
                    Str(long(h.size()) - won) + " lost (" + path + ")\n";
    s += "All battles:      " + figures(h.begin(), h.end()) + "\n";
    // With ten battles or fewer this line would only repeat the one above, and h.end() - 10 needs
    // at least ten.
    if (h.size() > 10) s += "Last 10 battles:  " + figures(h.end() - 10, h.end()) + "\n";
    s += "Best battle per word file (its KPM and its accuracy):\n";
    for (const auto& [file, b] : StatsBestByFile(h))
        s += "  " + (file.empty() ? std::string("-") : file) + ": " + StatsFixed1(b.fKpm) +
             " KPM, " + StatsFixed1(b.fAccuracy) + " %, of " + Str(b.nBattles) +
             (b.nBattles == 1 ? " battle\n" : " battles\n");
    // An otherwise unused tally, so that StatsTopKana can do the ranking: "し×3 つ×1" and "し×2" add
    // up to し×5. Each line holds at most its battle's three worst kana, so these are sums of
    // those, not of every miss.
    tStatsTally kana;
    for (const tStatsRecord& r : h) addKanaText(kana.tMissedKana, r.sKana);
    std::string top = StatsKanaText(StatsTopKana(kana, 5));
    s += "Kana missed most: " + (top.empty() ? std::string("none") : top) + "\n";
    s += "Last battle: " + h.back().sDate + ", " + h.back().sWordFile + " against " +
         h.back().sOpponent + ", " + StatsFixed1(h.back().fKpm) + " KPM, " +
         StatsFixed1(h.back().fAccuracy) + " %, " + h.back().sResult + "\n";
    return s;
}

void modSTATS_Reset() {
    startValues.Restore();
    exchangeOpen = wordOpen = firstKeySeen = false;
    wordShownAt = 0;
    // Only the cache is emptied; the file stays, and the next StatsHistory reads it again.
    history.clear();
    historyRead = false;
    modKEYREC_Reset();
}
