// Typing statistics of the person: correct and missed keys, the time from each word's
// appearance to the first key and to Enter, and the kana missed most, per exchange, per
// battle and since the game started; and the history of battles in history.tsv.
// The counting procedures take the time (seconds on a steady clock) from their caller, so the
// figures follow whatever clock drives the typing.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What the person typed over a span: an exchange, a battle, the run.
struct tStatsTally {
    int32_t nCorrect = 0;     // keys after which the entry still spells the start of a word
    int32_t nMissed = 0;      // keys that took it off every spelling; Enters on an unfinished word
    int32_t nBackspace = 0;   // corrections: neither correct nor missed
    double fTypeSecs = 0;     // seconds from each word's appearance to its Enter or the decision
    double fFirstKeySecs = 0; // summed: a word's appearance to its first key
    int32_t nFirstKeys = 0;
    double fEnterSecs = 0; // summed: a word's appearance to Enter
    int32_t nEnters = 0;
    int32_t nExchanges = 0;
    std::map<std::string, int32_t> tMissedKana; // kana (hiragana) -> keys missed there
    int32_t nKana = 0; // characters of the words finished (own, or the other's for a block)
};

// Correct keys per minute of typing time (0 without time).
double StatsKpm(const tStatsTally& t);
// Characters of finished words per minute of typing time: the speed that compares romaji
// and kana typists (0 without time).
double StatsKanaPm(const tStatsTally& t);
// Correct keys in percent of correct and missed ones (100 without keys).
double StatsAccuracy(const tStatsTally& t);
// Mean seconds from a word's appearance to its first key, and to Enter (0 when none).
double StatsMeanFirstKey(const tStatsTally& t);
double StatsMeanEnter(const tStatsTally& t);
// The kana missed most, most first (ties in kana order), at most n.
std::vector<std::pair<std::string, int32_t>> StatsTopKana(const tStatsTally& t, size_t n);
// "し×3 つ×1": the kana missed most as a short text ("" when none).
std::string StatsKanaText(const std::vector<std::pair<std::string, int32_t>>& kana);
void StatsAdd(tStatsTally& into, const tStatsTally& t);
// A figure with one decimal ("245.0").
std::string StatsFixed1(double v);

// Whether the entry still spells the beginning of the word (or the whole word) in the
// person's way of typing: in romaji, in some spelling (a word without kana must begin with
// the entry as it stands); in kana, key by key (か is on the way to が).
bool StatsOnTrack(const std::string& entry, const std::string& word);
// How many characters at the start of the entry spell the word's first characters, kana
// of either kind alike (ガ and が).
size_t StatsSpelled(const std::string& entry, const std::string& word);
// The kana of the word (hiragana) where the entry first differs from it ("" past its end):
// the kana a key typed at the end of the entry works on.
std::string StatsKanaAt(const std::string& entry, const std::string& word);

extern tStatsTally gtStatsExchange; // the exchange running or last decided
extern tStatsTally gtStatsBattle;   // the battle running or last ended
extern tStatsTally gtStatsSession;  // every exchange since the game started
extern int32_t gnStatsBattles;      // battles decided since the game started
extern uint32_t gnStatsChanges;     // bumped by every count, so a window knows to redraw
extern std::string gsStatsOpponent; // the other player's name in a duel ("": the character's)

// The counting, called by the typing path. Nothing is counted during the idle demo.
void StatsBattleStart();
void StatsExchangeStart();
// The person's word appeared (a new one after a miss too); "" ends the word's time.
void StatsWordShown(double t, const std::string& word);
// The entry box changed: `erased` characters were taken from its end (Backspace), then `keys`
// were typed at the end of `before`; own and other are both sides' words.
void StatsKeys(double t, const std::string& before, const std::string& keys, size_t erased,
               const std::string& own, const std::string& other);
// One key of the kana entry (not Backspace) turned `before` into `after`.
void StatsKanaKey(double t, const std::string& before, const std::string& after,
                  const std::string& own, const std::string& other);
// Enter judged the composed entry.
void StatsEnter(double t, const std::string& entry, const std::string& own,
                const std::string& other);
void StatsExchangeEnd(double t);
// The tally with the exchange still running added, its word's time counted up to now.
tStatsTally StatsWithRunning(const tStatsTally& t, double now);
// The battle returned `result` (0 1P won, 1 2P won, -1 none). A decided battle counts in the
// run and goes into the history.
void StatsBattleEnd(int16_t result);
// A practice of `words` words ended with `done` of them typed (its last exchange closed by
// the caller): it goes into the history and the key records as a battle does, with the
// result STATS_PRACTICE and the length in place of the opponent: "20語", or "5/20語" for one
// ended early, which is no best of its length.
void StatsPracticeEnd(int32_t done, int32_t words);
std::string StatsPracticeLength(int32_t words);

// The history: one line per battle in $XDG_DATA_HOME/keyduel/history.tsv, the last 1,000.
struct tStatsRecord {
    std::string sDate;     // local time, "2026-12-18 21:04:05"
    std::string sWordFile; // the word file's title
    std::string sOpponent;
    double fKpm = 0;
    double fAccuracy = 0;
    int32_t nMisses = 0;
    std::string sResult; // "WIN", "LOSE" or STATS_PRACTICE
    std::string sKana;   // the kana missed most in the battle, as StatsKanaText writes it
};
constexpr size_t STATS_HISTORY_MAX = 1000;
constexpr const char* STATS_PRACTICE = "PRACTICE"; // the result of a practice's line

std::string StatsHistoryPath();
// The line of a record (without line end), and the record of a line (false for a line that
// is not one, such as the header).
std::string StatsRecordLine(const tStatsRecord& r);
bool ParseStatsRecord(const std::string& line, tStatsRecord& r);
// Every record of the file, oldest first; none when it is missing.
std::vector<tStatsRecord> ReadStatsHistory();
// Adds a record to the file: read again, the line appended, the oldest dropped beyond
// STATS_HISTORY_MAX, written through a temporary file. False when it could not be written.
bool AppendStatsHistory(const tStatsRecord& r);
// The history as read at the first need and kept up to date by every battle since.
const std::vector<tStatsRecord>& StatsHistory();

// The best battle of one word file over the history: the fastest (the more accurate of
// equally fast ones), with its own accuracy, so that the two figures belong together.
struct tStatsBest {
    double fKpm = 0;
    double fAccuracy = 0;
    int32_t nBattles = 0;
};
std::map<std::string, tStatsBest> StatsBestByFile(const std::vector<tStatsRecord>& h);
// The lines of battles (not of practice).
std::vector<tStatsRecord> StatsBattlesOnly(const std::vector<tStatsRecord>& h);
// The summary of the history's battles for a terminal.
std::string StatsSummary(const std::vector<tStatsRecord>& h);

void modSTATS_Reset();
