/*
 * Turns the statistics history and the keystroke records into one report, as plain text or as
 * JSON. PrintStatsReport gathers the inputs once: the history, the records, a drill ranking of the
 * newest records, and the last practice line with the figures of its matching record. It hands
 * them to one of two builders, which return a string and print nothing themselves. Both share the
 * helpers that list the weakest items and pick the practice bests. A missing practice or record
 * travels as a null pointer, and each builder decides how to show it.
 */
#include "game/typing/modREPORT.h"
#include "platform/Strings.h"
#include <cstdio>
#include <iostream>
#include <map>

namespace {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// The same rounding as the text report, so both forms show equal figures.
std::string jsonNumber(double v) {
    return StatsFixed1(v);
}

// Keeps three decimals because these are short times: 0.1234 gives 0.123.
std::string jsonSecs(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Takes the items in the order given, so the ranking must already have the weakest first.
std::string weakText(const std::vector<tDrillItem>& items) {
    std::string s;
    for (size_t i = 0; i < items.size() && i < REPORT_WEAKEST; ++i)
        s +=
            (s.empty() ? "" : ", ") + items[i].sWhat + " " + StatsFixed1(items[i].fMissRate) + " %";
    return s.empty() ? "none" : s;
}

// An empty ranking gives [], so a reader finds an array in either case.
std::string weakJson(const std::vector<tDrillItem>& items) {
    std::string s = "[";
    for (size_t i = 0; i < items.size() && i < REPORT_WEAKEST; ++i)
        s += std::string(i ? ", " : "") + "{\"what\": " + jsonString(items[i].sWhat) +
             ", \"miss_rate\": " + jsonNumber(items[i].fMissRate) +
             ", \"mean_secs\": " + jsonSecs(items[i].fMeanSecs) + "}";
    return s + "]";
}

// The practice lines' bests by file and length.
std::map<std::pair<std::string, std::string>, tStatsRecord>
practiceBests(const std::vector<tStatsRecord>& h) {
    // A practice line carries its length in sOpponent, hence the key. The map also sets the order
    // of the report: by file, then by length as text. 301 KPM at 80 % replaces 300 at 95 %; on a
    // full tie the earlier line stays.
    std::map<std::pair<std::string, std::string>, tStatsRecord> out;
    for (const tStatsRecord& r : h) {
        if (r.sResult != STATS_PRACTICE) continue;
        auto key = std::make_pair(r.sWordFile, r.sOpponent);
        auto it = out.find(key);
        if (it == out.end() || r.fKpm > it->second.fKpm ||
            (r.fKpm == it->second.fKpm && r.fAccuracy > it->second.fAccuracy))
            out[key] = r;
    }
    return out;
}

// Searches from the back, as the history's last entry counts as the latest. The result points into
// h, so h must outlive it and stay unchanged.
const tStatsRecord* lastPracticeLine(const std::vector<tStatsRecord>& h) {
    for (size_t i = h.size(); i-- > 0;)
        if (h[i].sResult == STATS_PRACTICE) return &h[i];
    return nullptr;
}

} // namespace

// `best` is left untouched when there is no such practice.
bool BestPractice(const std::vector<tStatsRecord>& h, const std::string& file,
                  const std::string& length, tStatsRecord& best) {
    auto all = practiceBests(h);
    auto it = all.find({file, length});
    if (it == all.end()) return false;
    best = it->second;
    return true;
}

// Runs through all records without stopping at a match, so with records oldest first the last
// assignment wins. `out` keeps its old content when nothing matches.
bool RecordOfLine(const std::vector<tKeyRecord>& records, const tStatsRecord& line,
                  tKeyRecord& out) {
    bool found = false;
    for (const tKeyRecord& r : records)
        if (r.sDate == line.sDate && r.sWordFile == line.sWordFile &&
            r.sOpponent == line.sOpponent && r.sResult == line.sResult) {
            out = r; // the newest of equal ones
            found = true;
        }
    return found;
}

// Reads the record files anew on each call; a caller that already holds them should use the other
// overload.
bool RecordOfLine(const tStatsRecord& line, tKeyRecord& out) {
    return RecordOfLine(ReadKeyRecords(KEYREC_KEEP), line, out);
}

std::string StatsReportText(const std::vector<tStatsRecord>& h, const tDrillRanking& drill,
                            const tStatsRecord* last, const tKeyFigures* fig) {
    std::string s = StatsSummary(h);
    s += "Weakest of the last " + Str(long(drill.nSessions)) +
         " sessions (miss rate, recent ones weigh more):\n";
    s += "  kana:      " + weakText(drill.tKana) + "\n";
    s += "  keys:      " + weakText(drill.tKeys) + "\n";
    s += "  key pairs: " + weakText(drill.tPairs) + "\n";
    // Ending here loses no bests: a history without a practice line has none to list.
    if (!last) return s + "Last practice: none\n";
    s += "Last practice: " + last->sDate + ", " + last->sWordFile + ", " + last->sOpponent + ", " +
         StatsFixed1(last->fKpm) + " KPM, " + StatsFixed1(last->fAccuracy) + " %";
    if (fig)
        s += ", " + StatsFixed1(fig->fRkpm) + " RKPM, first key after " +
             StatsFixed1(fig->fFirstKey) + " s, consistency " + StatsFixed1(fig->fConsistency) +
             " %";
    s += "\nBest practice per word file and length:\n";
    for (const auto& [key, b] : practiceBests(h))
        s += "  " + key.first + ", " + key.second + ": " + StatsFixed1(b.fKpm) + " KPM, " +
             StatsFixed1(b.fAccuracy) + " %\n";
    return s;
}

std::string StatsReportJson(const std::vector<tStatsRecord>& all, const tDrillRanking& drill,
                            const tStatsRecord* last, const tKeyFigures* fig) {
    // Battle totals and bests per file leave practice out, while the practice bests further down
    // need the full list.
    const std::vector<tStatsRecord> h = StatsBattlesOnly(all);
    long won = 0;
    double kpm = 0, acc = 0;
    for (const tStatsRecord& r : h) {
        // Adds 1 for a win. Any other result counts as lost below: 10 battles with 6 wins give 4
        // lost.
        won += r.sResult == "WIN";
        kpm += r.fKpm;
        acc += r.fAccuracy;
    }
    std::string s = "{\n  \"history\": " + jsonString(StatsHistoryPath()) + ",\n";
    // An empty history gives means of 0; dividing 0 by 0 would give NaN, which JSON cannot
    // express.
    s += "  \"battles\": {\"count\": " + Str(long(h.size())) + ", \"won\": " + Str(won) +
         ", \"lost\": " + Str(long(h.size()) - won) +
         ", \"mean_kpm\": " + jsonNumber(h.empty() ? 0 : kpm / double(h.size())) +
         ", \"mean_accuracy\": " + jsonNumber(h.empty() ? 0 : acc / double(h.size())) + "},\n";
    s += "  \"best_per_file\": [";
    bool first = true;
    for (const auto& [file, b] : StatsBestByFile(h)) {
        s += std::string(first ? "" : ", ") + "{\"file\": " + jsonString(file) +
             ", \"kpm\": " + jsonNumber(b.fKpm) + ", \"accuracy\": " + jsonNumber(b.fAccuracy) +
             ", \"battles\": " + Str(b.nBattles) + "}";
        first = false;
    }
    s += "],\n  \"sessions\": " + Str(long(drill.nSessions)) + ",\n";
    s += "  \"weakest_kana\": " + weakJson(drill.tKana) + ",\n";
    s += "  \"weakest_keys\": " + weakJson(drill.tKeys) + ",\n";
    s += "  \"weakest_pairs\": " + weakJson(drill.tPairs) + ",\n";
    s += "  \"last_practice\": ";
    if (!last) {
        s += "null";
    } else {
        s += "{\"date\": " + jsonString(last->sDate) +
             ", \"file\": " + jsonString(last->sWordFile) +
             ", \"length\": " + jsonString(last->sOpponent) +
             ", \"kpm\": " + jsonNumber(last->fKpm) +
             ", \"accuracy\": " + jsonNumber(last->fAccuracy);
        // Without figures these three keys are absent, not null, so a reader must test for them.
        if (fig)
            s += ", \"rkpm\": " + jsonNumber(fig->fRkpm) +
                 ", \"first_key_secs\": " + jsonSecs(fig->fFirstKey) +
                 ", \"consistency\": " + jsonNumber(fig->fConsistency);
        s += "}";
    }
    s += ",\n  \"best_practice\": [";
    first = true;
    for (const auto& [key, b] : practiceBests(all)) {
        s += std::string(first ? "" : ", ") + "{\"file\": " + jsonString(key.first) +
             ", \"length\": " + jsonString(key.second) + ", \"kpm\": " + jsonNumber(b.fKpm) +
             ", \"accuracy\": " + jsonNumber(b.fAccuracy) + "}";
        first = false;
    }
    return s + "]\n}\n";
}

int PrintStatsReport(bool json) {
    const std::vector<tStatsRecord> h = ReadStatsHistory();
    // All kept records are loaded, since the last practice may be older than the sessions the
    // drill ranks.
    const std::vector<tKeyRecord> recs = ReadKeyRecords(KEYREC_KEEP);
    // The min keeps the start inside the vector: with fewer records than DRILL_SESSIONS, all are
    // ranked.
    const tDrillRanking drill = DrillRanking(std::vector<tKeyRecord>(
        recs.end() - long(std::min(recs.size(), DRILL_SESSIONS)), recs.end()));
    const tStatsRecord* last = lastPracticeLine(h);
    tKeyRecord lastRecord;
    // The null test must come first, as *last is dereferenced in the call. A practice whose record
    // is gone is still reported, without its key figures.
    const bool haveFig = last && RecordOfLine(recs, *last, lastRecord);
    const tKeyFigures fig = haveFig ? KeyFigures(lastRecord) : tKeyFigures{};
    // Points at the local `fig`, which lives until the report is printed.
    const tKeyFigures* f = haveFig ? &fig : nullptr;
    std::cout << (json ? StatsReportJson(h, drill, last, f) : StatsReportText(h, drill, last, f))
              << std::flush;
    return 0;
}
