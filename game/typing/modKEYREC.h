// The keystroke record: every key the person types in a battle, with its time, kept one file
// a battle under $XDG_DATA_HOME/keyduel/keys/ (the newest KEYREC_KEEP). The statistics feed
// it key by key from the very places where they count (modSTATS), so a record describes the
// keys the statistics counted, and KeyRecTally gives back their figures from it.
// The per-key fields (sequence, microseconds, key, judgement) are those a key stream between
// two machines carries as well, so the same record can describe a duel's keys.
#pragma once
#include "game/typing/modSTATS.h"
#include <cstdint>
#include <string>
#include <vector>

// How a key left the entry.
constexpr char KEYREC_CORRECT = 'c'; // still spells the start of a word
constexpr char KEYREC_MISS = 'm';    // took it off every spelling; an Enter on an unfinished word
constexpr char KEYREC_ERASE = 'b';   // Backspace: one character erased
constexpr char KEYREC_ENTER = 'e';   // an Enter that is no miss (it finished a word, or it
                                     // judged an entry that had strayed already)

// One key.
struct tKeyStroke {
    uint32_t nSeq = 0;   // 1, 2, 3 ... over the whole battle
    int64_t nMicros = 0; // since its word appeared
    std::string sKey;    // a romaji letter as typed, a kana key's kana, "\b" Backspace, "\n" Enter
    char cJudge = 0;     // KEYREC_CORRECT ...
    std::string sText;   // a miss: the kana of the word it left (hiragana; "" when none);
                         // an Enter: the word it finished ("" when none)
};

// One word of the person's, from its appearance to Enter, a new word or the decision.
struct tKeyWord {
    std::string sWord;
    int64_t nShownMicros = 0; // since the battle's first word appeared
    int16_t nMethod = 0;      // INPUT_ROMAJI or INPUT_KANA when it appeared
    int64_t nTimeMicros = -1; // its typing time; -1 when it never ended
    std::vector<tKeyStroke> tKeys;
    int32_t nExchange = 0; // the exchange it belongs to, from 1
};

// One battle.
struct tKeyRecord {
    std::string sDate;     // as its history line: local time "2026-12-18 21:04:05"
    std::string sWordFile; // the word file's title
    std::string sOpponent;
    std::string sResult;          // "WIN" or "LOSE"
    std::vector<tKeyWord> tWords; // in order
    int32_t nExchanges = 0;       // exchanges decided; words of a later one never counted
};

constexpr size_t KEYREC_KEEP = 500;           // record files kept, the newest
constexpr size_t KEYREC_MAX_BYTES = 4u << 20; // a longer file is no record
constexpr size_t KEYREC_MAX_WORDS = 20000;    // per record
constexpr size_t KEYREC_MAX_KEYS = 200000;    // per record
constexpr size_t KEYREC_MAX_TEXT = 1024;      // bytes of one word, key or kana

// ---- recording, called by the statistics' counting only (never during the idle demo)

void KeyRecBattleStart();
// The person's word appeared at t (seconds on the statistics' clock).
void KeyRecWord(double t, const std::string& word);
// The showing word's time ended at t.
void KeyRecWordEnd(double t);
// One key of the showing word, judged as the statistics judged it.
void KeyRecKey(double t, const std::string& key, char judge, const std::string& text = "");
// The exchange was decided.
void KeyRecExchangeEnd();
// The battle was decided and went into the history as `r`: its record is written.
void KeyRecBattleEnd(const tStatsRecord& r);
// The record being made (or the last one).
const tKeyRecord& KeyRecRunning();

// The key of the kana entry that turned `before` into `after`: the kana on the key (゛ for the
// mark that voiced the last kana).
std::string KeyRecKanaKey(const std::string& before, const std::string& after);

// ---- the file

std::string KeyRecFolder();
// The text of a record, and the record of a text (false for one that is damaged, truncated,
// over the bounds above, or of another version).
std::string KeyRecordText(const tKeyRecord& r);
bool ParseKeyRecord(const std::string& bytes, tKeyRecord& r);
// A new file in the folder, written through a temporary one, the oldest beyond KEYREC_KEEP
// removed; its path, or "" when it could not be written.
std::string WriteKeyRecord(const tKeyRecord& r);
// One file; false for one missing, larger than KEYREC_MAX_BYTES or not a record.
bool ReadKeyRecord(const std::string& path, tKeyRecord& r);
// The newest `n` readable records, oldest first: a file that cannot be read is skipped.
std::vector<tKeyRecord> ReadKeyRecords(size_t n);

// The statistics of the keys of a record, as the counting made them: the exchanges decided.
tStatsTally KeyRecTally(const tKeyRecord& r);

void modKEYREC_Reset();
