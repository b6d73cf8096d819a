/*
 * Keeps the keystrokes of one battle in memory, stores them as a small line-based text file and
 * turns such files back into records and counts. The battle feeds one shared record in order:
 * start, then for each word its appearance, its keys and its end, with an exchange end once one is
 * decided, and last the battle end, which writes the file. The text holds just enough for the
 * parser to rebuild the same record, and the parser refuses a file at its first irregular line.
 * Writing also prunes the folder to the newest files, working from a sorted list of names held
 * between writes.
 */
#include "game/typing/modKEYREC.h"
#include "common/modCOMMON.h"
#include "game/typing/modKANA.h"
#include "game/typing/modKANAINPUT.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace {

// The parser compares the whole first line with this, so changing it makes every file already
// written unreadable.
const char* const MAGIC = "keyduel-keys 1";

// Stays filled after the battle's end, until the next start or reset.
tKeyRecord running;
bool wordOpen = false; // the last word of `running` is showing and takes keys
// Both are readings of the caller's clock. Word times are stored relative to the first word, key
// times relative to their own word.
double firstWordAt = 0;
double wordShownAt = 0;
// Runs through the whole battle, not word by word; the parser expects 1, 2, 3 and so on without a
// gap.
uint32_t nextSeq = 1;
size_t keyCount = 0;

// The record files of the folder, oldest first, as listed at the first write into it and kept
// up to date since: a battle's end lists no folder of 500 files. The folder's stamp, taken
// after each write of ours, tells when another hand (another process, the player) changed
// it since; it is listed again then, so the newest KEYREC_KEEP hold whoever wrote them.
std::string listedFolder;
// Must stay sorted: the write looks names up by binary search and prunes from the front.
std::vector<std::string> listedFiles;
long long listedStamp = -1;

// A negative or zero span becomes 0, since the file's number format has no sign. 1.25 seconds
// gives 1250000.
int64_t micros(double secs) {
    return secs > 0 ? int64_t(std::llround(secs * 1e6)) : 0;
}

// A text as one field of a line: '%', blanks and control bytes as %XX (the rest is UTF-8
// as it stands), so that no field holds a space or a line end.
void appendEscaped(std::string& out, const std::string& s) {
    static const char* const HEX = "0123456789ABCDEF";
    size_t plain = 0; // the start of the run of bytes that stand as they are
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up count as plain and the shift below stays
        // inside the hex table. "a b%" becomes "a%20b%25", and an Enter's "\n" becomes "%0A".
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c > 0x20 && c != 0x7F && c != '%') continue;
        out.append(s, plain, i - plain);
        const char esc[3] = {'%', HEX[c >> 4], HEX[c & 15]};
        out.append(esc, 3);
        plain = i + 1;
    }
    out.append(s, plain, s.size() - plain);
}

void appendNumber(std::string& out, int64_t v) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// Undoes the escaping, taking upper-case hex digits only. An empty field is refused, so a writer
// must leave out an empty text or put something in its place. On false, `out` may hold a part of
// the text.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    // An escaped byte takes three characters, so this bounds the work before decoding; the decoded
    // length is checked again at the end.
    if (s.empty() || s.size() > 3 * KEYREC_MAX_TEXT) return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Two digits must follow the sign: "%41" passes, "%4" at the end of the field does not.
        if (i + 2 >= s.size()) return false;
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out.size() <= KEYREC_MAX_TEXT;
}

// A count or a time: digits only, at most 15 of them (exact in a double).
bool number(const std::string& s, int64_t& v) {
    if (s.empty() || s.size() > 15) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

std::string utcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The files this module wrote, oldest first (their names are UTC times).
std::vector<std::string> recordFiles() {
    static const std::string NAME = std::string(8, '?') + "-" + std::string(6, '?') + "-*.keys";
    return ListDir(KeyRecFolder() + "/" + NAME);
}

} // namespace

// The first word's clock reading needs no clearing here, because the first word of the new record
// sets it.
void KeyRecBattleStart() {
    running = tKeyRecord{};
    wordOpen = false;
    nextSeq = 1;
    keyCount = 0;
}

void KeyRecWord(double t, const std::string& word) {
    if (running.tWords.size() >= KEYREC_MAX_WORDS) {
        // With the record full the word is closed, so the keys of the words that follow are not
        // added to the last one kept.
        wordOpen = false;
        return;
    }
    if (running.tWords.empty()) firstWordAt = t;
    tKeyWord w;
    w.sWord = word;
    w.nShownMicros = micros(t - firstWordAt);
    w.nMethod = InputMethod();
    // The exchange now being fought, not yet decided. After two decided ones a word gets 3, and
    // the tally leaves it out until the record's count reaches 3.
    w.nExchange = running.nExchanges + 1;
    running.tWords.push_back(std::move(w));
    wordShownAt = t;
    wordOpen = true;
}

void KeyRecWordEnd(double t) {
    // A second call for the same word changes nothing, so the first time stands.
    if (!wordOpen) return;
    running.tWords.back().nTimeMicros = micros(t - wordShownAt);
    wordOpen = false;
}

void KeyRecKey(double t, const std::string& key, char judge, const std::string& text) {
    // A dropped key takes no sequence number, which keeps the numbers in the file without gaps.
    if (!wordOpen || keyCount >= KEYREC_MAX_KEYS) return;
    // An Enter comes before its word's time ends; a key always belongs to the last word.
    tKeyStroke k;
    k.nSeq = nextSeq++;
    k.nMicros = micros(t - wordShownAt);
    // An empty key would make an empty field, and the parser would refuse the whole file for it.
    k.sKey = key.empty() ? "?" : key;
    k.cJudge = judge;
    k.sText = text;
    running.tWords.back().tKeys.push_back(std::move(k));
    ++keyCount;
}

void KeyRecExchangeEnd() {
    running.nExchanges += 1;
}

void KeyRecBattleEnd(const tStatsRecord& r) {
    running.sDate = r.sDate;
    running.sWordFile = r.sWordFile;
    running.sOpponent = r.sOpponent;
    running.sResult = r.sResult;
    wordOpen = false;
    WriteKeyRecord(running); // a record that cannot be written never stops the game
}

// Refers to the live record, so its contents change with the next key or battle; copy it to keep
// it.
const tKeyRecord& KeyRecRunning() {
    return running;
}

// Names the kana key just pressed by looking at the entry it left. `before` serves only for its
// length: when か turns into が the length stays the same and the last stroke, ゛, is the answer. An
// emptied entry gives "?".
std::string KeyRecKanaKey(const std::string& before, const std::string& after) {
    std::u32string a = ToU32(after), b = ToU32(before);
    if (a.empty()) return "?";
    // The last kana's keys: the key pressed is the last of them (か ゛ for が).
    std::vector<tKanaStroke> strokes;
    KanaStrokes(Chr(a.back()), strokes);
    if (strokes.empty()) return Chr(ToHiragana(a.back()));
    if (a.size() > b.size() && strokes.size() > 1) {
        // A kana added whole (a ゛ that could mark nothing stands as itself).
        return Chr(ToHiragana(a.back()));
    }
    const tKanaKey* k = KanaKeyAt(strokes.back().nPos);
    if (!k) return Chr(ToHiragana(a.back()));
    return strokes.back().bShift && *k->sShift ? k->sShift : k->sKana;
}

std::string KeyRecFolder() {
    return DataHome() + "/keyduel/keys";
}

// Writes the header, then each word with its keys and time, with an "x" line wherever an exchange
// was decided. The position of those lines carries the exchange numbers: words of exchanges 1, 1
// and 2 with two decided give w, w, x, w, x.
std::string KeyRecordText(const tKeyRecord& r) {
    std::string s;
    s.reserve(64 + r.tWords.size() * 300);
    s += MAGIC;
    const std::pair<const char*, const std::string*> header[] = {{"\ndate ", &r.sDate},
                                                                 {"\nfile ", &r.sWordFile},
                                                                 {"\nopponent ", &r.sOpponent},
                                                                 {"\nresult ", &r.sResult}};
    for (const auto& [name, text] : header) {
        s += name;
        appendEscaped(s, *text);
    }
    s += '\n';
    int32_t exchanges = 0;
    size_t keys = 0;
    auto decideUpTo = [&](int32_t n) {
        for (; exchanges < n; ++exchanges) s += "x\n";
    };
    for (const tKeyWord& w : r.tWords) {
        // A word of exchange 3 needs two "x" lines before it; the lower bound keeps the file from
        // claiming more exchanges than the record has.
        decideUpTo(std::min(w.nExchange - 1, r.nExchanges));
        s += "w ";
        appendNumber(s, w.nShownMicros);
        s += w.nMethod == INPUT_KANA ? " kana " : " romaji ";
        appendEscaped(s, w.sWord);
        s += '\n';
        for (const tKeyStroke& k : w.tKeys) {
            s += "k ";
            appendNumber(s, k.nSeq);
            s += ' ';
            appendNumber(s, k.nMicros);
            s += ' ';
            s += k.cJudge;
            s += ' ';
            appendEscaped(s, k.sKey);
            // The text is left out when empty, so a key line has five fields or six.
            if (!k.sText.empty()) {
                s += ' ';
                appendEscaped(s, k.sText);
            }
            s += '\n';
            ++keys;
        }
        // A word whose time was never set gets no "t" line, and so reads back as untimed.
        if (w.nTimeMicros >= 0) {
            s += "t ";
            appendNumber(s, w.nTimeMicros);
            s += '\n';
        }
    }
    decideUpTo(r.nExchanges);
    s += "end " + std::to_string(r.tWords.size()) + " " + std::to_string(keys) + "\n";
    return s;
}

// Builds the record aside and hands it over only at the end, so `out` is untouched when the result
// is false.
bool ParseKeyRecord(const std::string& bytes, tKeyRecord& out) {
    if (bytes.size() > KEYREC_MAX_BYTES) return false;
    tKeyRecord r;
    size_t keys = 0, pos = 0, lineNo = 0;
    uint32_t seq = 0;
    bool ended = false, timed = false;
    std::vector<std::string> f;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        if (nl == std::string::npos) return false; // the last line was cut off
        std::string line = bytes.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (ended) return false; // nothing after the end
        if (lineNo == 1) {
            if (line != MAGIC) return false;
            continue;
        }
        f = Split(line, " ");
        const std::string& kind = f[0];
        int64_t a = 0, b = 0;
        std::string text;
        if (lineNo <= 5) {
            // The header, in its order.
            static const char* const NAMES[] = {"date", "file", "opponent", "result"};
            if (f.size() != 2 || kind != NAMES[lineNo - 2]) return false;
            // A header value may be empty, unlike other texts, so it must skip the decoder, which
            // refuses an empty field.
            if (!f[1].empty() && !unescape(f[1], text)) return false;
            std::string* into[] = {&r.sDate, &r.sWordFile, &r.sOpponent, &r.sResult};
            *into[lineNo - 2] = text;
        } else if (kind == "w") {
            if (f.size() != 4 || !number(f[1], a) || !unescape(f[3], text)) return false;
            if (f[2] != "romaji" && f[2] != "kana") return false;
            if (r.tWords.size() >= KEYREC_MAX_WORDS) return false;
            tKeyWord w;
            w.nShownMicros = a;
            w.nMethod = f[2] == "kana" ? INPUT_KANA : INPUT_ROMAJI;
            w.sWord = text;
            // The same rule as while recording: one more than the "x" lines read so far.
            w.nExchange = r.nExchanges + 1;
            r.tWords.push_back(std::move(w));
            timed = false;
        } else if (kind == "k") {
            // A "t" line closes its word; no key or second time may follow until the next "w".
            if (r.tWords.empty() || timed) return false;
            if (f.size() != 5 && f.size() != 6) return false;
            if (!number(f[1], a) || !number(f[2], b) || f[3].size() != 1) return false;
            char j = f[3][0];
            if (j != KEYREC_CORRECT && j != KEYREC_MISS && j != KEYREC_ERASE && j != KEYREC_ENTER)
                return false;
            // Sequence numbers start at 1 and rise by one, so a lost, doubled or swapped key line
            // shows up here.
            if (a != int64_t(seq) + 1 || ++keys > KEYREC_MAX_KEYS) return false;
            seq = uint32_t(a);
            tKeyStroke k;
            k.nSeq = seq;
            k.nMicros = b;
            k.cJudge = j;
            if (!unescape(f[4], k.sKey)) return false;
            if (f.size() == 6 && !unescape(f[5], k.sText)) return false;
            r.tWords.back().tKeys.push_back(std::move(k));
        } else if (kind == "t") {
            if (r.tWords.empty() || timed || f.size() != 2 || !number(f[1], a)) return false;
            r.tWords.back().nTimeMicros = a;
            timed = true;
        } else if (kind == "x") {
            if (f.size() != 1 || r.nExchanges >= int32_t(KEYREC_MAX_WORDS)) return false;
            r.nExchanges += 1;
        } else if (kind == "end") {
            if (f.size() != 3 || !number(f[1], a) || !number(f[2], b)) return false;
            // The totals must match what was read, which catches whole lines missing from the
            // middle.
            if (size_t(a) != r.tWords.size() || size_t(b) != keys) return false;
            ended = true;
        } else {
            return false;
        }
    }
    if (!ended) return false;
    out = std::move(r);
    return true;
}

// Gives the path of the new file, or "" when it could not be written. The order matters: refresh
// the list, choose a free name, write, prune, and take the folder's stamp last.
std::string WriteKeyRecord(const tKeyRecord& r) {
    const std::string dir = KeyRecFolder();
    std::string name;
    bool ok = Try([&] {
        const long long stamp = FolderStamp(dir);
        if (stamp < 0) MakeDirs(dir);
        if (listedFolder != dir || stamp < 0 || stamp != listedStamp) {
            listedFiles = recordFiles();
            listedFolder = dir;
        }
        // Named by the time, so that the names sort oldest first; a second record within
        // the same second takes the next number.
        const std::string stem = utcStamp() + "-";
        // The first pass runs because the name is still empty. If the name ending in "-000.keys"
        // is listed, "-001.keys" is tried next.
        for (int n = 0;
             name.empty() || std::binary_search(listedFiles.begin(), listedFiles.end(), name); ++n)
            name = stem + (n < 1000 ? ZeroPad(n, 3) : Str(n)) + ".keys";
        WriteFileAtomicNamed(dir, name, KeyRecordText(r));
    });
    if (!ok) {
        // Forgetting the folder forces a new listing at the next write.
        listedFolder.clear();
        return "";
    }
    // A clock set back can give a name that sorts before the last one, so it goes to its sorted
    // place, not simply to the end.
    listedFiles.insert(std::lower_bound(listedFiles.begin(), listedFiles.end(), name), name);
    if (listedFiles.size() > KEYREC_KEEP) {
        // The surplus stands at the front: with two names too many, the first two go.
        const auto old = listedFiles.end() - long(KEYREC_KEEP);
        for (auto it = listedFiles.begin(); it != old; ++it)
            Try([&] { DeleteFile(dir + "/" + *it); }); // one gone already is gone
        listedFiles.erase(listedFiles.begin(), old);
    }
    // Taken after the deletions as well, or our own changes would look like another hand's and
    // cause a new listing each time.
    listedStamp = FolderStamp(dir);
    return dir + "/" + name;
}

bool ReadKeyRecord(const std::string& path, tKeyRecord& r) {
    long long size = FileLength(path);
    // The length is checked before loading, so an oversized file is never read into memory on its
    // listed size; the parser checks the bytes actually read again.
    if (size < 0 || size_t(size) > KEYREC_MAX_BYTES) return false;
    std::string bytes;
    if (!Try([&] { bytes = ReadFileBytes(path); })) return false;
    return ParseKeyRecord(bytes, r);
}

// Walks from the newest name back until `n` records have been read, then reverses them to oldest
// first. A file that does not parse is passed over and does not count towards `n`.
std::vector<tKeyRecord> ReadKeyRecords(size_t n) {
    std::vector<std::string> files = recordFiles();
    std::vector<tKeyRecord> out;
    for (size_t i = files.size(); i-- > 0 && out.size() < n;) {
        tKeyRecord r;
        if (ReadKeyRecord(KeyRecFolder() + "/" + files[i], r)) out.push_back(std::move(r));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Tallies each word of a decided exchange on its own and adds it to the total. A missed Enter
// counts both as an Enter and as a miss, while only an accepted one adds the length of its text to
// the kana.
tStatsTally KeyRecTally(const tKeyRecord& r) {
    tStatsTally all;
    for (const tKeyWord& w : r.tWords) {
        if (w.nExchange > r.nExchanges) continue; // the counting adds an exchange when decided
        tStatsTally x;
        if (w.nTimeMicros > 0) x.fTypeSecs = double(w.nTimeMicros) / 1e6;
        bool first = true;
        for (const tKeyStroke& k : w.tKeys) {
            const bool enter = k.sKey == "\n";
            // A Backspace or an Enter is not a word's first key, so the latency runs on to the
            // first key that types something.
            if (first && !enter && k.cJudge != KEYREC_ERASE) {
                first = false;
                x.fFirstKeySecs += double(k.nMicros) / 1e6;
                x.nFirstKeys += 1;
            }
            if (enter) {
                x.nEnters += 1;
                x.fEnterSecs += double(k.nMicros) / 1e6;
                if (k.cJudge == KEYREC_ENTER) x.nKana += int32_t(Len(k.sText));
            }
            switch (k.cJudge) {
            case KEYREC_CORRECT: x.nCorrect += 1; break;
            case KEYREC_ERASE: x.nBackspace += 1; break;
            case KEYREC_MISS:
                x.nMissed += 1;
                if (!k.sText.empty()) x.tMissedKana[k.sText] += 1;
                break;
            default: break;
            }
        }
        StatsAdd(all, x);
    }
    // Taken from the record, not counted from the words, because several words can carry the same
    // exchange number.
    all.nExchanges = r.nExchanges;
    return all;
}

// Also forgets the folder listing, so the next write lists afresh; files on disk stay as they are.
void modKEYREC_Reset() {
    running = tKeyRecord{};
    wordOpen = false;
    firstWordAt = wordShownAt = 0;
    nextSeq = 1;
    keyCount = 0;
    listedFolder.clear();
    listedFiles.clear();
    listedStamp = -1;
}
