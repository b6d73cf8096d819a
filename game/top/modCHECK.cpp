/*
 * Checks a data folder and answers the command line options that end the program before the game
 * starts. RunCommandLine walks the arguments and hands --check to CheckDataFolder, which clears
 * the shared lists, turns message boxes into data and runs the check functions one after another.
 * These add to findings and notes, and printFindings sorts and prints both at the end. Where it
 * can, the check uses the game's own readers and compiler, so it works on the game's globals such
 * as gsDataPath and gsProject. The order counts: the project list comes before the choice of
 * project, the stories are compiled before their uses are checked, and the characters and endings
 * state their picture sizes before checkPictures measures the files.
 */
#include "game/top/modCHECK.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/duel/modDUEL.h"
#include "game/media/modGRAPHIC.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modCompile.h"
#include "game/script/modMENU.h"
#include "game/typing/modKANA.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modREPORT.h"
#include "game/typing/modROMAJI.h"
#include "game/typing/modSTATS.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Midi.h"
#include "platform/Strings.h"
#include "platform/Surface.h"
#include "platform/TextFile.h"
#include "platform/WaveMix.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

const char* const KEYDUEL_VERSION = "0.9.0";

namespace {

// ---------------------------------------------------------------- findings

struct tFinding {
    std::string file; // relative to the data folder, "\" separated
    int line;         // 0: the file as a whole
    bool error;
    std::string text;
};
// Filled in the order of discovery. missingSeen keeps indexes into this list, so nothing may be
// removed or reordered until printFindings sorts it, after the last check.
std::vector<tFinding> findings;
std::vector<std::string> notes; // the word files' difficulty, printed after the findings

void report(const std::string& file, int line, bool error, const std::string& text) {
    findings.push_back({file, line, error, text});
}
void error(const std::string& file, int line, const std::string& text) {
    report(file, line, true, text);
}
void warning(const std::string& file, int line, const std::string& text) {
    report(file, line, false, text);
}

// Paths as the report shows them: relative to the data folder, "/" separated.
std::string shown(const std::string& rel) {
    std::string s = rel;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// A file named but missing is reported once for each file that names it, at its first use.
std::map<std::pair<std::string, std::string>, std::pair<size_t, int>> missingSeen;
void missing(const std::string& file, int line, const std::string& what,
             const std::string& target) {
    std::string text = what + " " + shown(target) + " not found";
    // The naming file is part of the key: two scripts that name the same missing picture get a
    // finding each.
    auto key = std::make_pair(file, shown(target));
    auto it = missingSeen.find(key);
    if (it == missingSeen.end()) {
        missingSeen[key] = {findings.size(), 1};
        error(file, line, text);
    } else {
        // The count starts at 1 with the first use, so the second use already writes 2. The whole
        // text is built anew, because the old one may carry an earlier count.
        int n = ++it->second.second;
        findings[it->second.first].text = text + " (named " + Str(n) + " times; first here)";
    }
}

// The full program path of a file of the data folder.
std::string full(const std::string& rel) {
    return PathJoin(gsDataPath, rel);
}
// A file of the project folder.
std::string proj(const std::string& name) {
    return gsProject + "\\" + name;
}
bool exists(const std::string& rel) {
    return FileExists(full(rel));
}

// Message boxes the game's readers show while the checker runs them: each is a finding.
std::vector<MsgBoxCall> boxes;
// The first line of a box is the reader's heading; the rest is the error.
std::string boxError(const MsgBoxCall& b) {
    // With "\r\n" between heading and error, the cut after '\n' takes the '\r' away with the
    // heading. A box of one line is kept whole. The breaks left over become blanks, because a
    // finding is printed on one line.
    std::string t = b.text;
    size_t nl = t.find('\n');
    if (nl != std::string::npos) t = t.substr(nl + 1);
    std::replace(t.begin(), t.end(), '\r', ' ');
    std::replace(t.begin(), t.end(), '\n', ' ');
    return Trim(t);
}

// ---------------------------------------------------------------- reading files

struct tField {
    std::string text;
    int line;
};
// The file's delimited fields, each with its line, as the game's field reader splits them.
std::vector<tField> readFields(const std::string& rel) {
    std::vector<tField> out;
    // There is no error handler: a runtime error ends the reading quietly, and the fields
    // collected up to then are returned. Callers see a short or empty list and judge that.
    Try([&] {
        TextReader in(full(rel));
        while (!in.Eof()) {
            // Taken before the read, since the reader may stand on the next line once the last
            // field of a line is consumed.
            int line = in.LineNo();
            out.push_back({in.ReadField(), line});
        }
    });
    return out;
}
// The file's lines, as line input reads them (index 0 is line 1).
std::vector<std::string> readLines(const std::string& rel) {
    std::vector<std::string> out;
    ReadTextLines(full(rel), out);
    return out;
}

// A 16-bit number field as the game reads it; false (and the runtime's description in why)
// when it is not one.
bool number(const std::string& text, int16_t& v, std::string& why) {
    // On failure the assignment does not happen, so v keeps what the caller put there, and why is
    // set only then.
    return Try([&] { v = CIntStr(text); }, [&](const RuntimeError& e) { why = e.description; });
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// ---------------------------------------------------------------- files named by numbers

std::string voiceFile(int chr, int voice) {
    // Character 3 with voice 12 gives CH0312.WAV in the project folder.
    return proj("CH" + ZeroPad(chr, 2) + ZeroPad(voice, 2) + ".WAV");
}
std::string musicFile(int n) {
    return "MUSIC\\MUSIC" + ZeroPad(n, 2) + ".MID";
}
// Character 7 gives CHR07.TXT, its variant 1 CHR07B.TXT and its variant 2 CHR07C.TXT.
std::string chrFile(int n, int variant = 0) {
    return proj("CHR" + ZeroPad(n, 2) + (variant == 1 ? "B" : variant == 2 ? "C" : "") + ".TXT");
}
// A picture as FindPicFile finds it (BMP, GIF or JPG); "" when there is none.
std::string findPic(const std::string& rel) {
    return FindPicFile(full(rel));
}

// Picture sizes the game's uses need, by file: exact sizes, or at most (for ending sheets).
struct tPicNeed {
    int w, h;
    bool atMost;
    std::string use;
};
// Filled while characters and endings are checked and read once by checkPictures. The key is upper
// case so that a name matches however the folder or a character file spells it.
std::map<std::string, tPicNeed> picNeeds; // by upper-case relative path

// emplace keeps the first need of a picture; a later one for the same name changes nothing.
// checkPictures looks a need up by the name ending in .BMP, whatever format the file on disk has.
void needPicture(const std::string& rel, int w, int h, bool atMost, const std::string& use) {
    picNeeds.emplace(UCase(rel), tPicNeed{w, h, atMost, use});
}

// ---------------------------------------------------------------- start-up files

void checkProjectList() {
    // Each line that is not blank needs a folder in field 2 and numbers in fields 3 and 4. A
    // folder outside the data folder or one not found still has its numbers checked; only a line
    // without a folder is left at once.
    const std::string rel = "PROJVAVUZO2.TXT";
    std::vector<std::string> lines = readLines(rel);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        int no = int(i) + 1;
        if (Trim(line).empty()) continue;
        std::string folder = GetField(line, 2);
        if (folder.empty()) {
            error(rel, no, "no project folder in the second field");
            continue;
        }
        // The location is judged first, so the existence of a folder outside the data folder is
        // never asked.
        if (!ResolvesInside(full(folder), gsDataPath))
            error(rel, no, "project folder " + quoted(folder) + " lies outside the data folder");
        else if (!FolderExists(full(folder)))
            warning(rel, no,
                    "project folder " + quoted(folder) + " not found; the line is skipped");
        for (int16_t f = 3; f <= 4; ++f) {
            int16_t v = 0;
            std::string why;
            if (!number(GetField(line, f), v, why))
                error(rel, no, "field " + Str(f) + " (save-flag number): " + why);
        }
    }
    // The game's own reader fills gtProject; CheckDataFolder then takes entry 1 as the project to
    // check, so this must run before that choice.
    ReadProjList();
    if (gtProject.UBound() < 1) error(rel, 0, "no line names an existing project folder");
}

void checkFactoryFile() {
    // Cleared first, so that the boxes read below are those SetDefault raised and not leftovers of
    // an earlier reader.
    boxes.clear();
    SetDefault();
    for (const MsgBoxCall& b : boxes) error("TYPEINIT2.TXT", 0, Trim(b.text));
}

// Every entry of the file list exists and stays inside the data folder.
void checkFileList() {
    // A line is a kind and a name separated by a comma: kind 0 is a file name or pattern that must
    // match something, kind 1 a folder that must exist.
    const std::string rel = "FILELIST.TXT";
    if (!exists(rel)) {
        warning(rel, 0, "not found; the data utility cannot copy this folder");
        return;
    }
    std::vector<std::string> lines = readLines(rel);
    for (size_t i = 0; i < lines.size(); ++i) {
        int no = int(i) + 1;
        std::string kindText = GetFieldD(lines[i], 1, ",");
        // Two tests tell remarks from faults. Text that is no number at all makes the line a
        // heading; a number that does not fit 16 bits, such as 40000, passes here and is reported
        // by the next test.
        if (!Try([&] { NumberOf(kindText); })) continue; // headings and comments
        int16_t kind = 0;
        std::string why;
        if (!number(kindText, kind, why)) {
            error(rel, no, "entry kind: " + why);
            continue;
        }
        std::string name = Trim(GetFieldD(lines[i], 2, ","));
        // Both separators are brought to "\" so that the tests below see "CG/../X" and "CG\..\X"
        // alike.
        std::string path = name;
        std::replace(path.begin(), path.end(), '/', '\\');
        // A leading separator or a colon anywhere makes the path absolute or names a drive. The
        // loop after it looks for ".." as a whole part, so a name like "A..B.TXT" is not caught by
        // it.
        bool outside =
            name.empty() == false && (path[0] == '\\' || path.find(':') != std::string::npos);
        for (const std::string& part : Split(path, "\\"))
            if (part == "..") outside = true;
        // An empty name skips this test and gets its own message below. For other names
        // ResolvesInside is asked as well, because the tests above look at the text alone.
        if (outside || (!name.empty() && !ResolvesInside(full(name), gsDataPath))) {
            error(rel, no, "entry " + quoted(name) + " reaches outside the data folder");
            continue;
        }
        if (name.empty()) {
            error(rel, no, "entry without a name");
        } else if (kind == 0) {
            if (ListDir(full(name)).empty()) error(rel, no, "no file matches " + quoted(name));
        } else if (kind == 1) {
            if (!FolderExists(full(name))) error(rel, no, "folder " + quoted(name) + " not found");
        } else {
            warning(rel, no, "entry kind " + Str(kind) + " is neither 0 (files) nor 1 (folder)");
        }
    }
}

// Every keyword of the scenario table and its arguments.
void checkScenarioTable() {
    // Walks the table line by line: the first field picks an entry of keys, whose ranges string
    // then says how each number after it is tested. The keyword is compared in lower case, so its
    // spelling in the file may use either case.
    const std::string rel = proj("MAKEDATA.TXT");
    if (!exists(rel)) {
        warning(rel, 0, "not found; the project keeps one character");
        return;
    }
    struct tKeyword {
        const char* name;
        int numbers;        // number fields after the keyword
        const char* ranges; // per field: f flag, c character, n any number
    };
    // The length of ranges must equal numbers, since the loop below indexes it by field. For "chr"
    // the string "fc" means a flag in field 2 and a character in field 3.
    const tKeyword keys[] = {{"chrmax", 1, "n"}, {"chruse", 1, "n"}, {"chr", 2, "fc"},
                             {"chron", 2, "cn"}, {"flgon", 2, "fn"}, {"file", 1, "f"},
                             {"flgchk", 2, "fn"}};
    std::vector<std::string> lines = readLines(rel);
    for (size_t i = 0; i < lines.size(); ++i) {
        int no = int(i) + 1;
        const std::string& line = lines[i];
        if (Trim(line).empty()) continue;
        std::string word = LCase(GetField(line, 1));
        const tKeyword* k = nullptr;
        for (const tKeyword& t : keys)
            if (word == t.name) k = &t;
        if (!k) {
            warning(rel, no,
                    "unknown keyword " + quoted(GetField(line, 1)) + "; the line is ignored");
            continue;
        }
        // Field 1 is the keyword, hence f + 2. A field that is no number is reported and the next
        // one is still read, so one line can give several findings.
        for (int f = 0; f < k->numbers; ++f) {
            int16_t v = 0;
            std::string why;
            std::string text = GetField(line, int16_t(f + 2));
            if (!number(text, v, why)) {
                error(rel, no, word + ": field " + Str(f + 2) + ": " + why);
                continue;
            }
            char r = k->ranges[f];
            if (r == 'f' && (v < 0 || v > 1024))
                error(rel, no, word + ": flag " + Str(v) + " outside 0..1024");
            if (r == 'c' && (v < 0 || v > 63))
                error(rel, no, word + ": character " + Str(v) + " outside 0..63");
        }
        if (word == "file" && GetField(line, 3).empty())
            error(rel, no, "file: no file name in field 3");
        // Field 4 of flgchk is optional: more flags separated by colons, such as "3:17". Each is
        // tested on its own, and its range is looked at only when it parsed as a number.
        if (word == "flgchk" && !GetField(line, 4).empty()) {
            for (const std::string& f : Split(GetField(line, 4), ":")) {
                int16_t v = 0;
                std::string why;
                if (!number(f, v, why) || v < 0 || v > 1024)
                    error(rel, no, "flgchk: " + quoted(f) + " in the list is not a flag number");
            }
        }
    }
}

// ---------------------------------------------------------------- character files

bool chrExists(int n) {
    // Characters count from 0, so gnMaxChr itself is already outside. The plain file decides;
    // variants B and C are not asked for.
    return n >= 0 && n < gnMaxChr && exists(chrFile(n));
}

// One stage string of a course line: six characters a stage.
void checkStages(const std::string& rel, int no, const std::string& stages) {
    if (stages.empty()) {
        error(rel, no, "course line without stages");
        return;
    }
    if (Len(stages) % 6 != 0) {
        error(rel, no, "stage string " + quoted(stages) + " is not six characters a stage");
        return;
    }
    for (long s = 0; s * 6 < long(Len(stages)); ++s) {
        const char* what[] = {"opponent", "variant", "skill"};
        // The largest value allowed for opponent, variant and skill, in the order of what.
        const int most[] = {63, 2, 8};
        for (int part = 0; part < 3; ++part) {
            // Mid counts from 1. For the second stage (s = 1) and the variant (part = 1) the pair
            // starts at 6 + 2 + 1 = 9.
            std::string t = Mid(stages, s * 6 + part * 2 + 1, 2);
            if (t == "??") continue;
            int16_t v = 0;
            std::string why;
            // Both characters must be digits, which refuses "-1" although it is a number. The cast
            // to uint8_t is needed because isdigit is undefined for negative char values, which
            // the bytes of Japanese text can be.
            bool ok = t.size() == 2 && isdigit(uint8_t(t[0])) && isdigit(uint8_t(t[1])) &&
                      number(t, v, why);
            std::string where = "stage " + Str(s + 1) + ": " + what[part] + " " + quoted(t);
            if (!ok || v > most[part])
                error(rel, no, where + " is neither \"??\" nor 00.." + ZeroPad(most[part], 2));
            else if (part == 0 && !chrExists(v))
                error(rel, no, where + ": no such character (" + shown(chrFile(v)) + ")");
        }
    }
}

// The sections of one character file, with lines, and every file they name.
void checkChrFile(int chrNo, int variant) {
    // Walks the file the way the game reads it, with two views of the same text. Most sections are
    // taken from fields through the index i. [勝利] and [対戦キャラ] are made of whole lines, so they are
    // taken from lines, and i is then moved past them.
    const std::string rel = chrFile(chrNo, variant);
    std::vector<tField> fields = readFields(rel);
    std::vector<std::string> lines = readLines(rel);
    // The errors found so far, compared with the count after the walk to tell whether this file
    // had faults of its own.
    size_t errorsBefore =
        std::count_if(findings.begin(), findings.end(), [](const tFinding& f) { return f.error; });
    std::set<std::string> seen;
    bool afterDescription = false;
    const std::set<std::string> slotSections = {
        "[名前]",         "[能力値]", "[背景]",   "[ダメージ]", "[対戦キャラ]", "[ライバルバトル]",
        "[アルゴリズム]", "[ＢＧＭ]", "[ＷＡＶ]", "[開始]",     "[勝利]",       "[パターン]"};
    size_t i = 0;
    // The single way forward through the fields: it copies the next one and advances i, or returns
    // false at the end of the file and leaves f alone.
    auto next = [&](tField& f) {
        if (i >= fields.size()) return false;
        f = fields[i++];
        return true;
    };
    // Reads `count` numbers; each is handed to check with its index and line.
    auto numbers = [&](const std::string& section, int count, auto check) {
        // A field that is no number is reported and still counts as one of the section, so the
        // reading stays in step with the sections after it. Running out of fields is reported once
        // and ends the section.
        for (int k = 0; k < count; ++k) {
            tField f;
            if (!next(f)) {
                error(rel, fields.empty() ? 0 : fields.back().line,
                      section + ": the file ends after " + Str(k) + " of " + Str(count) +
                          " numbers");
                return;
            }
            int16_t v = 0;
            std::string why;
            if (!number(f.text, v, why))
                error(rel, f.line,
                      section + ": number " + Str(k + 1) + " " + quoted(f.text) + ": " + why);
            else
                check(k, v, f.line);
        }
    };
    // Skips the fields of whole lines read by line input (up to and including line `last`).
    auto skipToLineAfter = [&](int last) {
        while (i < fields.size() && fields[i].line <= last) ++i;
    };
    tField f;
    while (next(f)) {
        // Reached for an END outside [説明]; the one that closes a description is consumed in that
        // section's own branch, so the walk goes on after it.
        if (f.text == "END") break;
        if (f.text.empty()) continue;
        if (f.text[0] != '[') {
            warning(rel, f.line, "field " + quoted(f.text) + " outside any section is ignored");
            continue;
        }
        const std::string section = f.text;
        // insert tells whether the section is new. [説明] may stand more than once without a
        // warning.
        if (!seen.insert(section).second && section != "[説明]")
            warning(rel, f.line, section + " stands twice; the later one wins");
        // Once a [説明] has been passed, the sections the battle reads are too late, except the name
        // and the abilities.
        if (afterDescription && slotSections.count(section) && section != "[名前]" &&
            section != "[能力値]")
            warning(rel, f.line,
                    section + " stands after the END of [説明]; the battle never reads it");
        tField a;
        if (section == "[名前]" || section == "[ダメージ]" || section == "[アルゴリズム]") {
            if (!next(a))
                error(rel, f.line, section + ": the file ends here");
            else if (section == "[名前]" && a.text.empty())
                error(rel, a.line, "empty name");
        } else if (section == "[能力値]") {
            numbers(section, 3, [&](int, int16_t v, int line) {
                if (v < 1 || v > 9) warning(rel, line, "ability " + Str(v) + " outside 1..9");
            });
        } else if (section == "[背景]") {
            // An empty field is accepted and names no picture. A picture that exists also leaves
            // its required size for checkPictures, which runs later.
            if (!next(a)) {
                error(rel, f.line, section + ": the file ends here");
            } else if (!a.text.empty()) {
                std::string pic = proj(a.text);
                if (findPic(pic).empty())
                    missing(rel, a.line, "background picture", pic);
                else
                    needPicture(pic, 480, 240, false, "battle background");
            }
        } else if (section == "[ライバルバトル]") {
            if (!next(a)) {
                error(rel, f.line, section + ": the file ends here");
            } else {
                int16_t v = 0;
                std::string why;
                if (!number(a.text, v, why))
                    error(rel, a.line, "rival: " + why);
                else if (!chrExists(v))
                    error(rel, a.line,
                          "rival " + Str(v) + ": no such character (" + shown(chrFile(v)) + ")");
            }
        } else if (section == "[ＢＧＭ]") {
            numbers(section, 1, [&](int, int16_t v, int line) {
                if (!exists(musicFile(v))) missing(rel, line, "music", musicFile(v));
            });
        } else if (section == "[ＷＡＶ]") {
            numbers(section, 32, [&](int, int16_t v, int line) {
                if (v < 0 || v > 99)
                    error(rel, line, "voice number " + Str(v) + " outside 0..99");
                else if (!exists(voiceFile(chrNo, v)))
                    missing(rel, line, "voice", voiceFile(chrNo, v));
            });
        } else if (section == "[開始]") {
            // One voice number for each possible opponent, 64 in all. Those from gnMaxChr on must
            // be readable numbers, but their range and files are not checked.
            numbers(section, 64, [&](int k, int16_t v, int line) {
                if (k >= gnMaxChr) return; // no such opponent: never said
                if (v < 0 || v > 99)
                    error(rel, line, "voice number " + Str(v) + " outside 0..99");
                else if (!exists(voiceFile(chrNo, v)))
                    missing(rel, line, "voice", voiceFile(chrNo, v));
            });
        } else if (section == "[パターン]") {
            numbers(section, 100, [&](int, int16_t v, int line) {
                if (v < 0 || v > 399)
                    error(rel, line, "sprite cell code " + Str(v) + " outside 0..399");
            });
        } else if (section == "[勝利]") {
            // The lines run from the one after the heading to the first empty line or the end of
            // the file. f.line counts from 1 and lines from 0, so lines[no - 1] is line no.
            int k = 0, no = f.line + 1;
            for (; no <= int(lines.size()) && !lines[no - 1].empty(); ++no) {
                // The test for exactly 16 reports the excess once, however many lines follow.
                if (++k == 16) error(rel, no, "a 16th victory line (at most 15)");
                if (GetField(lines[no - 1], 2).empty())
                    warning(rel, no, "victory line without a second field shows nothing");
            }
            skipToLineAfter(no);
        } else if (section == "[対戦キャラ]") {
            int last = f.line + 12;
            if (last > int(lines.size()))
                error(rel, f.line,
                      "[対戦キャラ] needs 12 course lines; the file ends after " +
                          Str(long(lines.size()) - f.line));
            // When the file is too short, the lines that do exist are still checked, hence the
            // smaller of the two ends.
            for (int no = f.line + 1; no <= std::min(last, int(lines.size())); ++no)
                checkStages(rel, no, GetField(lines[no - 1], 2));
            skipToLineAfter(last);
        } else if (section == "[説明]") {
            // Each field is one description line, up to the field END. As above, the sixth is
            // reported and later ones are not.
            int n = 0;
            while (next(a) && a.text != "END")
                if (++n == 6) error(rel, a.line, "a sixth description line (at most 5)");
            afterDescription = true;
        } else {
            warning(rel, f.line, "unknown section " + section + " is skipped");
        }
    }
    // Sections whose absence is worth a warning. The test runs after the walk because they may
    // stand in any order.
    const char* needed[] = {"[名前]", "[能力値]",   "[ＢＧＭ]",    "[ＷＡＶ]",
                            "[開始]", "[パターン]", "[対戦キャラ]"};
    for (const char* s : needed)
        if (!seen.count(s))
            warning(rel, 0,
                    std::string("no ") + s +
                        " section; the battle keeps the previous character's values");

    // The game's own slot reader on the same file: what it reports beyond the faults above.
    size_t errorsNow =
        std::count_if(findings.begin(), findings.end(), [](const tFinding& f) { return f.error; });
    // The game's reader always runs, but its boxes count only when the walk above added no error.
    // Otherwise the same fault would be listed twice, once with its line and once without.
    // Warnings do not hold the boxes back.
    boxes.clear();
    LoadBattleChr(int16_t(chrNo), int16_t(variant), 0);
    if (errorsNow == errorsBefore)
        for (const MsgBoxCall& b : boxes) error(rel, 0, boxError(b));
}

// Counts the character files from 0 up to the first gap and checks that many. With gnMaxChr 10 and
// CHR04.TXT missing, roster is 4 and characters 5 to 9 are not looked at.
void checkCharacters() {
    // The roster stops at the first missing character file.
    int roster = 0;
    while (roster < gnMaxChr && exists(chrFile(roster))) ++roster;
    if (roster < gnMaxChr)
        error(proj("MAKEDATA.TXT"), 0,
              "the project has " + Str(gnMaxChr) + " characters but " + shown(chrFile(roster)) +
                  " is missing; the roster ends before it");
    for (int n = 0; n < roster; ++n) {
        // Variants 1 and 2 are optional and checked where their files exist. Variant 0 is known to
        // exist from the count of the roster.
        for (int v = 0; v <= 2; ++v)
            if (v == 0 || exists(chrFile(n, v))) checkChrFile(n, v);
        // The plain sheet and the one with M at the end of its name are both required: CH05.BMP
        // and CH05M.BMP for character 5.
        for (const char* sheet : {"", "M"}) {
            std::string pic = proj("CH" + ZeroPad(n, 2) + sheet + ".BMP");
            if (findPic(pic).empty())
                error(chrFile(n), 0, std::string("character sheet ") + shown(pic) + " not found");
            else
                needPicture(pic, 1000, 1000, false, "character sheet");
        }
        // Three lines for each opponent, in opponent order.
        std::string msg = proj("MSG" + ZeroPad(n, 2) + ".TXT");
        // The file needs three fields for each character of the roster. With 20 fields and a
        // roster of 10, 20 / 3 gives 6: characters 0 to 5 have all their lines, and character 6 is
        // the first to lack one.
        if (!exists(msg))
            warning(chrFile(n), 0, shown(msg) + " not found; the after-battle lines stay empty");
        else if (long have = long(readFields(msg).size()); have < 3L * roster)
            warning(msg, 0,
                    Str(have) + " lines: the lines after beating character " + Str(have / 3) +
                        " and later ones stay empty (three a character)");
        std::string end = proj("END" + ZeroPad(n, 2) + ".TXT");
        if (!exists(end)) warning(chrFile(n), 0, shown(end) + " not found; the ending is empty");
    }
}

// ---------------------------------------------------------------- scripts

// One compiled script with the line of every statement and of every label it names.
struct tChecked {
    std::string rel;
    tScript scr;
    std::vector<std::pair<int16_t, int>> statements;  // opcode cell, line
    std::vector<std::pair<int16_t, int>> tableLabels; // labels of command and chrdemo lines
};

// Compiles the file line by line with the game's compiler, as CompileScript does, so that
// the faulty line (where the game's compilation stops) is known by number.
tChecked compileChecked(const std::string& rel, int16_t side) {
    // The result holds the code and, for each line that produced any, where its statement starts.
    // checkUses and checkWaitlessLoops work from that list and never have to find the statement
    // borders in the cells themselves.
    tChecked c;
    c.rel = rel;
    int16_t nCount = 0;
    // Set back before each script, since it is a global that would otherwise carry a value over
    // from the file before.
    gnNumCmd = 0;
    std::vector<std::string> lines = readLines(rel);
    for (size_t i = 0; i < lines.size(); ++i) {
        int no = int(i) + 1;
        int16_t before = nCount;
        bool ok = Try(
            [&] { CompileLine(lines[i], nCount, c.scr.nLabel, c.scr.nCode, c.scr.sText, side); },
            [&](const RuntimeError& e) {
                error(rel, no,
                      e.description + " (the game compiles no further: " + quoted(lines[i]) + ")");
            });
        // The statements before the faulty line are kept, so their labels and files are still
        // checked; nothing after it is.
        if (!ok) return c;
        // nCount is the last cell in use. When a line moves it from 7 to 10, its opcode is in cell
        // 8. A line that leaves it unchanged produced no code and gets no entry.
        if (nCount > before) c.statements.push_back({int16_t(before + 1), no});
        std::string keyword, args;
        // The labels of command and chrdemo are taken from the text of the line, field 4 and field
        // 2, rather than from code cells. They are kept apart in tableLabels and checked at the
        // end of checkUses.
        SplitStatement(LCase(Trim(lines[i])), keyword, args);
        int16_t label = 0;
        std::string why;
        if (keyword == "command" && number(GetField(args, 4), label, why))
            c.tableLabels.push_back({label, no});
        if (keyword == "chrdemo" && number(GetField(args, 2), label, why))
            c.tableLabels.push_back({label, no});
    }
    return c;
}

// Complete before any story is checked, because a load in one story is tested against the labels
// of another, which may have a higher number.
std::map<int, tChecked> stories; // by story number

// The upper bound of nLabel is the highest label the compiled part of the file has. Label 0
// passes.
void checkLabel(const tChecked& c, int16_t label, int line) {
    if (label < 0 || label > c.scr.nLabel.UBound())
        error(c.rel, line,
              "label " + Str(label) + " does not exist (the file's labels are 0.." +
                  Str(c.scr.nLabel.UBound()) + ")");
}
void checkFlag(const tChecked& c, int16_t flag, int line) {
    if (flag < 0 || flag > 1024) error(c.rel, line, "flag " + Str(flag) + " outside 0..1024");
}
void checkFile(const tChecked& c, const std::string& rel, int line, const std::string& what) {
    if (!exists(rel)) missing(c.rel, line, what, rel);
}

// Every label, flag, picture, sound, music and story a compiled script names.
void checkUses(const tChecked& c, bool story) {
    // arg(k) is the cell k places after the opcode, the same counting the statements use when they
    // run. Each case tests only the cells its statement reads as a label, flag, file or index;
    // opcodes without such operands fall to the default.
    const VbArray<int16_t>& code = c.scr.nCode;
    for (const auto& statement : c.statements) {
        // Plain names, not a structured binding: lambdas may not capture those before clang 16.
        const auto pc = statement.first;
        const auto& line = statement.second;
        auto arg = [&](int k) { return code(pc + k); };
        auto labels = [&](int from, int to) {
            for (int k = from; k <= to; ++k) checkLabel(c, arg(k), line);
        };
        switch (code(pc)) {
        case OP_GOTO:
        case OP_GOSUB: labels(1, 1); break;
        case OP_SELECT:
            // Cells 5 to 7 are the labels of the three choices and cell 8 the label for
            // cancelling. Cells 2 to 4 name the choice texts, where 0 is the blank text; ScrSelect
            // leaves blank choices out, so three zeros leave it none.
            labels(5, 8);
            if (arg(2) == 0 && arg(3) == 0 && arg(4) == 0)
                error(c.rel, line, "select has no choices (the game shows a box and goes on)");
            break;
        case OP_CHKFLG:
            checkFlag(c, arg(1), line);
            labels(2, 3);
            break;
        case OP_CHKSTATUS: labels(4, 5); break;
        case OP_RND: labels(1, 2); break;
        case OP_RND2: labels(2, 3); break;
        case OP_RNDGOTO: labels(1, 10); break;
        case OP_BATTLE:
            labels(10, 11);
            // Cells 4 and 7 hold the fighters as variant * 100 + character: 205 is character 5 in
            // variant 2. Both parts are tested, the variant against 2.
            for (int k : {4, 7}) {
                int16_t who = arg(k);
                if (!chrExists(who % 100) || who / 100 > 2)
                    error(c.rel, line, "battle: character " + Str(who) + " does not exist");
            }
            break;
        case OP_FLG:
        case OP_AUTOLOAD: checkFlag(c, arg(1), line); break;
        case OP_AUTOSAVE: checkFlag(c, arg(1), line); break;
        case OP_FLGCLR:
            checkFlag(c, arg(1), line);
            checkFlag(c, arg(2), line);
            break;
        // Cell 1 must be 0 for a file or index to be tested at all. A negative cell 3 means a
        // sound file numbered by cell 4; otherwise cell 4 is an index into the 32 voices of a
        // character's [ＷＡＶ] section, hence 0..31.
        case OP_WAVE:
            if (arg(1) == 0 && arg(3) < 0)
                checkFile(c, "WAV\\SE" + ZeroPad(arg(4), 4) + ".WAV", line, "sound");
            else if (arg(1) == 0 && (arg(4) < 0 || arg(4) > 31))
                error(c.rel, line, "voice index " + Str(arg(4)) + " outside 0..31");
            break;
        case OP_CHWAVE:
            if (arg(1) == 0 && (arg(4) < 0 || arg(4) > 31))
                error(c.rel, line, "voice index " + Str(arg(4)) + " outside 0..31");
            break;
        // Unlike chwave, this names character and voice number directly, so the file itself can be
        // looked for.
        case OP_CHWAVE2:
            if (arg(1) == 0) checkFile(c, voiceFile(arg(3), arg(4)), line, "voice");
            break;
        case OP_MIDI:
            if (arg(1) == 0) checkFile(c, musicFile(arg(2)), line, "music");
            break;
        case OP_ENDING: checkFile(c, musicFile(arg(1)), line, "music"); break;
        // Follows ScrGload: the mask is loaded only when cell 4 is 1, and not at all when the
        // picture is missing, so a missing mask is reported only beside a picture that exists.
        case OP_GLOAD: {
            if (arg(1) < 0 || arg(1) > 25)
                error(c.rel, line, "picture slot " + Str(arg(1)) + " outside 0..25");
            std::string pic = proj("CG" + ZeroPad(arg(2), 4) + ".BMP");
            if (findPic(pic).empty()) {
                missing(c.rel, line, "picture", pic);
            } else if (arg(4) == 1) {
                std::string mask = proj("CG" + ZeroPad(arg(2), 4) + "M.BMP");
                if (findPic(mask).empty()) missing(c.rel, line, "mask", mask);
            }
            break;
        }
        // Followed only in stories, where load names a story file and a label in it. The label is
        // measured against the labels of that story, not against those of the script being
        // checked.
        case OP_LOAD: {
            if (!story) break;
            int16_t f = arg(1), l = arg(2);
            auto it = stories.find(f);
            std::string target = proj("STORY" + ZeroPad(f, 2) + ".TXT");
            if (it == stories.end())
                error(c.rel, line, "load: story " + shown(target) + " not found");
            else if (l < 0 || l > it->second.scr.nLabel.UBound())
                error(c.rel, line,
                      "load: label " + Str(l) + " does not exist in " + shown(target) +
                          " (its labels are 0.." + Str(it->second.scr.nLabel.UBound()) + ")");
            break;
        }
        default: break;
        }
    }
    for (auto [label, line] : c.tableLabels) checkLabel(c, label, line);
}

// Whether a statement waits: for time, for the player, or for a battle or the staff roll.
// A loop that passes none of these keeps the game busy without a pause.
bool waits(const VbArray<int16_t>& code, int16_t pc, bool story) {
    // The operands decide in several cases: a wait or flash of 0 does not hold the loop up, msg
    // waits only with its key cell at 1, and chrmsg with speaker 0 hides the window and returns
    // before its key wait. A battle counts as waiting only in a story.
    auto arg = [&](int k) { return code(pc + k); };
    switch (code(pc)) {
    case OP_WAIT:
    case OP_MIRIWAIT:
    case OP_FLASH: return arg(1) > 0;
    case OP_KEYWAIT:
    case OP_ADVMSGBOX:
    case OP_SELECT:
    case OP_ENDING: return true;
    case OP_MSG: return arg(6) == 1;
    case OP_CHRMSG: return arg(1) != 0 && arg(5) == 1;
    case OP_BATTLE: return story;
    default: return false;
    }
}

// Loops that can run without a wait: the game plays them as written, but they keep it busy
// at a full core. Each is named at the jump that closes it.
void checkWaitlessLoops(const tChecked& c, bool story) {
    // Builds a graph with the statements as nodes and their possible successors as edges, then
    // searches it for cycles that pass no waiting statement. For a flg followed by a goto back to
    // it, next is {1} for the flg and {0} for the goto; the search goes from 0 to 1, meets 0 again
    // on its path and warns at the goto.
    const VbArray<int16_t>& code = c.scr.nCode;
    const auto& st = c.statements;
    const size_t n = st.size();
    if (n == 0) return;
    std::map<int16_t, size_t> at; // opcode cell -> statement
    for (size_t i = 0; i < n; ++i) at[st[i].first] = i;
    // The statement a jump to label l continues with (the label's own cell passes on).
    auto target = [&](int16_t l, std::vector<size_t>& out) {
        // Labels out of range are left out of the graph; checkLabel reports them. A label points
        // at a cell, and lower_bound finds the first statement at or after it. A label behind the
        // last statement gives no edge, as the run ends there.
        if (l < 0 || l > c.scr.nLabel.UBound()) return;
        auto it = at.lower_bound(c.scr.nLabel(l));
        if (it != at.end()) out.push_back(it->second);
    };
    // The return stack is not followed, so an exit gets an edge to the statement after each gosub
    // of the file. A warning therefore says that a loop can run, not that it does.
    std::vector<size_t> afterGosub; // where an exit may return to
    for (size_t i = 0; i + 1 < n; ++i)
        if (code(st[i].first) == OP_GOSUB) afterGosub.push_back(i + 1);
    // next[i] lists the statements that can come directly after statement i, as indexes into st.
    std::vector<std::vector<size_t>> next(n);
    for (size_t i = 0; i < n; ++i) {
        const int16_t pc = st[i].first;
        auto arg = [&](int k) { return code(pc + k); };
        auto jumps = [&](int from, int to) {
            for (int k = from; k <= to; ++k) target(arg(k), next[i]);
        };
        // Stays true for statements that simply continue with the next one. Jumps set it to false,
        // gosub among them, because the statement after a gosub is reached through an exit.
        bool falls = true;
        switch (code(pc)) {
        case OP_GOTO:
        case OP_GOSUB:
            jumps(1, 1);
            falls = false;
            break;
        case OP_CHKFLG:
            jumps(2, 3);
            falls = false;
            break;
        case OP_CHKSTATUS:
            jumps(4, 5);
            falls = false;
            break;
        case OP_RND:
            jumps(1, 2);
            falls = false;
            break;
        case OP_RND2:
            jumps(2, 3);
            falls = false;
            break;
        case OP_RNDGOTO:
            jumps(1, 10);
            falls = false;
            break;
        case OP_EXIT:
            next[i] = afterGosub;
            falls = false;
            break;
        case OP_END: falls = false; break;
        case OP_LOAD: falls = !story; break; // a story's load ends the run
        default: break;
        }
        if (falls && i + 1 < n) next[i].push_back(i + 1);
    }
    // Depth-first search over the statements that do not wait; an edge back to a statement
    // on the path closes a loop without a wait.
    std::vector<int> state(n, 0); // 0 unseen, 1 on the path, 2 done
    std::set<int> reported;
    for (size_t root = 0; root < n; ++root) {
        // A waiting statement is neither a start nor a step of the search, so a cycle found below
        // holds none.
        if (state[root] != 0 || waits(code, st[root].first, story)) continue;
        // An explicit stack in place of recursion, so that a long script cannot exhaust the call
        // stack. Each entry is a statement and the position of its next successor to try.
        std::vector<std::pair<size_t, size_t>> path{{root, 0}};
        state[root] = 1;
        while (!path.empty()) {
            // References into the last entry: k++ below writes through to the path. The push_back
            // at the end of the pass may move the storage, so u and k must not be used after it.
            auto& [u, k] = path.back();
            if (k == next[u].size()) {
                // With all successors tried, the statement leaves the path. State 2 keeps later
                // roots from walking it again, so each statement is expanded once.
                state[u] = 2;
                path.pop_back();
                continue;
            }
            size_t v = next[u][k++];
            if (waits(code, st[v].first, story)) continue;
            if (state[v] == 1) {
                int line = st[u].second;
                // One warning a line, even when a statement with several labels closes several
                // loops.
                if (reported.insert(line).second)
                    warning(c.rel, line,
                            "this loop can run without a wait (no wait, keywait, key-waiting "
                            "message or select on its way): the game is kept busy");
            } else if (state[v] == 0) {
                state[v] = 1;
                path.push_back({v, 0});
            }
        }
    }
}

// The distance between two words in single-letter edits (insert, delete, replace, swap two
// neighbours).
size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b, filled from
    // shorter beginnings to longer ones. "wiat" and "wait" are 1 apart through the swap, where
    // single replacements would need 2.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Whether the argument text has the fields a statement of these kinds reads, with a number
// wherever it reads one ("no" takes none but is often written with its number).
bool operandsFit(const std::string& args, const tKeyword& k) {
    // kinds has one letter for each operand. Only N is tested here; operands of other kinds fit
    // whatever they hold.
    std::string why;
    int16_t v = 0;
    // A keyword without operands is never suggested, except "no" followed by a number. Otherwise a
    // remark that merely begins with a similar word would be taken for a mistake.
    if (*k.kinds == 0) return k.keyword == "no" && number(args, v, why);
    for (size_t i = 0; k.kinds[i]; ++i)
        if (k.kinds[i] == 'N' && !number(GetField(args, int16_t(i + 1)), v, why)) return false;
    return true;
}

// The game reads a line whose first word is no keyword as a remark. A word a letter or two
// away from a keyword, followed by the operands that keyword takes, is a typing mistake.
void checkMisspeltKeywords(const std::string& rel) {
    // Finds the nearest keyword for each line that could be a statement. The keyword list is
    // fetched once and kept for all scripts.
    static const std::vector<tKeyword> keywords = ScriptKeywords();
    std::vector<std::string> lines = readLines(rel);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string word, args;
        SplitStatement(Trim(lines[i]), word, args);
        word = LCase(word);
        // Lines of a single word are passed over, and so are those whose first word holds anything
        // but ASCII letters and digits, such as Japanese remarks.
        if (word.empty() || Trim(args).empty() ||
            !std::all_of(word.begin(), word.end(), [](char ch) { return isalnum(uint8_t(ch)); }))
            continue;
        const tKeyword* best = nullptr;
        size_t bestDistance = 0;
        for (const tKeyword& k : keywords) {
            // An exact match settles that the line is a statement, so a near match found earlier
            // in the list is dropped.
            if (k.keyword == word) {
                best = nullptr;
                break;
            }
            // Short keywords allow less: one edit for a keyword of two letters, two for three
            // letters or more. On equal distance the keyword that comes first in the list stays.
            size_t allowed = std::clamp<size_t>(k.keyword.size() - 1, 1, 2);
            size_t d = editDistance(word, k.keyword);
            if (d <= allowed && (!best || d < bestDistance) && operandsFit(args, k)) {
                best = &k;
                bestDistance = d;
            }
        }
        if (best)
            warning(rel, int(i) + 1,
                    quoted(word) +
                        " is no keyword, so the game reads the line as a remark: did you mean " +
                        std::string(best->keyword) + "?");
    }
}

// The two-digit number of a name such as STORY03.TXT; -1 when it has none.
int numberIn(const std::string& name, size_t prefix) {
    // prefix is the number of characters before the digits: 5 for STORY and 3 for END, so
    // STORY03.TXT gives 3. What follows the two digits is not looked at here.
    if (name.size() < prefix + 2 || !isdigit(uint8_t(name[prefix])) ||
        !isdigit(uint8_t(name[prefix + 1])))
        return -1;
    return (name[prefix] - '0') * 10 + (name[prefix + 1] - '0');
}

void checkScripts() {
    // First compiles all the files, then checks them, because the loads of the stories need the
    // finished map. SCR and DEMO files go to others, where a load is not followed and a battle
    // does not count as a wait.
    std::vector<tChecked> others;
    for (const std::string& name : ListDir(full(proj("SCR*.TXT"))))
        others.push_back(compileChecked(proj(name), 0));
    for (const std::string& name : ListDir(full(proj("DEMO*.TXT"))))
        others.push_back(compileChecked(proj(name), 0));
    for (const std::string& name : ListDir(full(proj("STORY*.TXT")))) {
        int n = numberIn(UCase(name), 5);
        tChecked c = compileChecked(proj(name), 0);
        // STORYnn.TXT has exactly 11 characters. STORY031.TXT would give the number 3 but is too
        // long, so it is not entered as story 3. A file turned away here has been compiled, and
        // its compile errors stand, but its uses are not checked.
        if (n < 0 || UCase(name).size() != 11)
            warning(proj(name), 0, "no story number reaches this file (STORYnn.TXT)");
        else
            stories.emplace(n, std::move(c));
    }
    for (const tChecked& c : others) {
        checkUses(c, false);
        checkWaitlessLoops(c, false);
        checkMisspeltKeywords(c.rel);
    }
    for (const auto& [n, c] : stories) {
        checkUses(c, true);
        checkWaitlessLoops(c, true);
        checkMisspeltKeywords(c.rel);
    }
}

// ---------------------------------------------------------------- word files

// For each kana, its shortest spelling in the romaji table.
const tRomajiPref& shortestSpellings() {
    static const tRomajiPref pref = [] {
        tRomajiPref p;
        for (const tRomajiRule& r : RomajiTable()) {
            // Rules that leave keys over for the next kana, or that give no kana, do not spell one
            // by themselves.
            if (!r.sNext.empty() || r.sKana.empty()) continue;
            auto it = p.find(r.sKana);
            // Only a strictly shorter spelling replaces an earlier one, so among equals the first
            // of the table stays.
            if (it == p.end() || r.sRomaji.size() < it->second.size()) p[r.sKana] = r.sRomaji;
        }
        return p;
    }();
    return pref;
}

// Whether the romaji typed into an empty entry gives the word.
bool typesAs(const std::string& word, const std::string& romaji) {
    // The guide shows a kana it has no spelling for as the kana itself: no key types that.
    for (char c : romaji)
        if (uint8_t(c) >= 0x80) return false;
    // Enter at the end finishes the entry. The composed text must then equal the word exactly, so
    // a spelling that leaves a letter over fails.
    std::string keys = romaji + ROMAJI_ENTER;
    return ComposeKana("", keys, word, "") == word;
}

// The keys of the shortest spelling of a word, Enter included; -1 when it cannot be typed.
// Characters that cannot be typed go to bad.
int wordKeys(const std::string& word, std::string& bad) {
    // A word without kana takes one key a character: "cat" counts 3 + 1 = 4 with Enter. Characters
    // beyond ASCII must have a key of their own in KeyForSymbol; the others are collected in bad.
    if (!HasKana(word)) {
        for (char32_t c : ToU32(word))
            if (c >= 0x80 && KeyForSymbol(c) == 0) bad += Chr(c);
        return bad.empty() ? int(Len(word)) + 1 : -1;
    }
    // The shortest spelling is tried first, then the default one, since joining the shortest
    // pieces does not have to compose back to the word. typesAs has made sure the spelling is
    // ASCII, so its size in bytes is the number of keys.
    for (const std::string& romaji : {KanaToRomaji(word, shortestSpellings()), KanaToRomaji(word)})
        if (!romaji.empty() && typesAs(word, romaji)) return int(romaji.size()) + 1;
    // Neither spelling worked: each character is tried alone to name the culprits. The long mark ー
    // is never blamed by itself.
    for (char32_t c : ToU32(word)) {
        std::string one = Chr(c);
        if (IsKana(c) || c == U'ー') {
            std::string r = KanaToRomaji(one);
            if (c != U'ー' && (r.empty() || !typesAs(one, r))) bad += one;
        } else if (c >= 0x80 && KeyForSymbol(c) == 0) {
            bad += one;
        }
    }
    // Every character passed alone, yet the word as a whole cannot be typed, so the whole word is
    // named and the message is never left without a reason.
    if (bad.empty()) bad = word;
    return -1;
}

// A word that the kana entry cannot type: the characters the JIS kana layout lacks.
void checkKanaWord(const std::string& rel, int line, const std::string& word) {
    std::vector<tKanaStroke> keys;
    std::string bad;
    if (!KanaStrokes(word, keys, &bad))
        error(rel, line, "word " + quoted(word) + " cannot be typed with the kana entry: " + bad);
}

// One decimal: "8.3".
std::string decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The first field is a title and the rest are pairs of word and time. The function checks the
// encoding, then each pair, then how the words divide into five levels, and adds the key counts of
// each level to notes.
void checkWordFile(const std::string& name) {
    const std::string rel = "TEXT\\" + name;
    std::string bytes;
    if (!Try([&] { bytes = ReadFileBytes(full(rel)); })) {
        error(rel, 0, "cannot be read");
        return;
    }
    // A file that starts with the UTF-8 byte order mark is not tested as CP932. rfind with
    // position 0 can match only at the beginning.
    if (bytes.rfind("\xEF\xBB\xBF", 0) != 0) {
        size_t bad = FirstNonCp932(bytes);
        if (bad != std::string::npos) {
            // The newlines before the bad byte, plus 1, give its line. The check stops after this
            // finding, because words decoded from such text would only bring follow-up errors.
            int line = 1 + int(std::count(bytes.begin(), bytes.begin() + long(bad), '\n'));
            error(rel, line,
                  "not Shift_JIS (CP932) text: byte " + Hex(uint8_t(bytes[bad])) + " at offset " +
                      Str(long(bad)));
            return;
        }
    }
    std::vector<tField> fields = readFields(rel);
    if (fields.empty() || fields[0].text.empty()) {
        error(rel, 1, "no title in the first field");
        // An empty title alone is no reason to stop: the pairs after it still stand in their
        // places.
        if (fields.empty()) return;
    }
    struct tWord {
        std::string word;
        int keys;
    };
    std::vector<tWord> words;
    for (size_t i = 1; i < fields.size(); i += 2) {
        const tField& w = fields[i];
        // An odd field at the end is a word without a time. It is not added to words, so it does
        // not count toward the levels.
        if (i + 1 >= fields.size()) {
            error(rel, w.line,
                  "word " + quoted(w.text) +
                      " has no time; the game stops reading here and uses no levels");
            break;
        }
        const tField& t = fields[i + 1];
        double time = 0;
        std::string why;
        // A time that is no number and one that is zero or negative get different messages, as the
        // first also stops the game's reading.
        if (!Try([&] { time = NumberOf(t.text); },
                 [&](const RuntimeError& e) { why = e.description; }))
            error(rel, t.line,
                  "time " + quoted(t.text) + " of " + quoted(w.text) + ": " + why +
                      "; the game stops reading here and uses no levels");
        else if (!(time > 0))
            error(rel, t.line,
                  "time " + quoted(t.text) + " of " + quoted(w.text) + " is not positive");
        std::string bad;
        int keys = 0;
        if (w.text.empty()) {
            error(rel, w.line, "empty word");
        } else if ((keys = wordKeys(w.text, bad)) < 0) {
            error(rel, w.line,
                  "word " + quoted(w.text) + " cannot be typed with the romaji entry: " + bad);
        }
        if (!w.text.empty()) checkKanaWord(rel, w.line, w.text);
        // Faulty words are added too, with 0 keys in place of -1, so that the positions and the
        // division into levels match the file.
        words.push_back({w.text, std::max(keys, 0)});
    }
    long count = long(words.size());
    // CLng rounds to the nearest number, so per can come out too large as well as too small. 13
    // words give 2.6, so 3 a level, and level 5 would need word 15. 12 words give 2, and words 11
    // and 12 are never used. Two words or fewer give 0.
    long per = count > 0 ? CLng(double(count) / 5.0) : 0;
    if (per == 0) {
        error(rel, 0, Str(count) + " words: too few for five levels");
        return;
    }
    if (per * 5 > count)
        error(rel, 0,
              Str(count) + " words make " + Str(per) + " a level; level 5 asks for words up to " +
                  Str(per * 5) + ", which do not exist");
    else if (per * 5 < count)
        warning(rel, 0,
                Str(count) + " words make " + Str(per) + " a level; words " + Str(per * 5 + 1) +
                    ".." + Str(count) + " are never used");
    notes.push_back(shown(rel) + ": note: " + Str(count) + " words, " + Str(per) +
                    " a level; keystrokes of the shortest spelling, Enter included");
    for (long level = 0; level < 5; ++level) {
        long keys = 0, least = 0, most = 0;
        // from counts from 0 and to is the first word after the level. With 13 words and 3 a
        // level, level 5 runs from 12 to 13 and holds one word.
        long from = level * per, to = std::min(count, from + per);
        for (long k = from; k < to; ++k) {
            int n = words[size_t(k)].keys;
            keys += n;
            // The first word of a level sets the minimum, since the starting 0 would otherwise
            // always win.
            least = k == from ? n : std::min<long>(least, n);
            most = std::max<long>(most, n);
        }
        // Zero or less when the words run out before the level begins, as in levels 4 and 5 of a
        // file with 3 words; the average is then given as 0 instead of dividing.
        long n = to - from;
        std::string avg = decimal(n > 0 ? double(keys) / double(n) : 0);
        // The times are keys * 60 / speed: 150 keys take 45.0 s at 200 a minute and 22.5 s at 400.
        notes.push_back(shown(rel) + ": note: level " + Str(level + 1) + " (words " +
                        Str(from + 1) + ".." + Str(to) + "): " + Str(least) + ".." + Str(most) +
                        " keys a word, " + avg + " on average, " + Str(keys) +
                        " in all: " + decimal(double(keys) * 60 / 200) + " s at 200/min, " +
                        decimal(double(keys) * 60 / 400) + " s at 400/min");
    }
}

// ---------------------------------------------------------------- ending and staff files

void checkEndFile(const std::string& rel, const std::string& sheet) {
    // Serves the ending files and the staff roll. sheet is the picture that PIC copies from; it is
    // empty for the staff roll, and for an ending file whose name has no number.
    std::vector<std::string> lines = readLines(rel);
    for (size_t i = 0; i < lines.size(); ++i) {
        int no = int(i) + 1;
        std::string line = lines[i];
        // Commands may be indented with blanks or tabs, which are cut off before the split. A line
        // of nothing else is skipped.
        size_t lead = line.find_first_not_of(" \t");
        if (lead == std::string::npos) continue;
        line = line.substr(lead);
        std::string cmd, arg;
        SplitStatement(line, cmd, arg);
        int16_t v = 0;
        std::string why;
        if (cmd == "CLS" || cmd == "LOGO") {
            if (cmd == "LOGO" && findPic("CG\\LOGO.BMP").empty())
                error(rel, no, "LOGO: CG/LOGO.BMP not found");
        } else if (cmd == "MSG" || cmd == "MSGEX") {
            // The colour is optional. BLUE is known to both commands, RED to MSG alone.
            std::string colour = GetField(arg, 2);
            if (!colour.empty() && colour != "BLUE" && (cmd == "MSGEX" || colour != "RED"))
                warning(rel, no, cmd + ": colour " + quoted(colour) + " is shown white");
        } else if (cmd == "WAIT" || cmd == "MOVE" || cmd == "PIC") {
            // The three commands share a numeric first field. When it is no number, the tile and
            // the sheet of a PIC are not checked.
            if (!number(GetField(arg, 1), v, why)) {
                error(rel, no, cmd + ": " + why);
            } else if (cmd == "PIC") {
                if (v < 0 || v > 7)
                    error(rel, no, "PIC: tile " + Str(v) + " outside the 800 x 800 sheet (0..7)");
                if (sheet.empty())
                    warning(rel, no, "PIC in the staff roll copies from the logo, not a sheet");
                else if (findPic(sheet).empty())
                    error(rel, no, "PIC: picture sheet " + shown(sheet) + " not found");
            }
        } else {
            // The hint appears when the command holds lower-case letters: "msg" gets it, "FOO"
            // does not.
            std::string hint = cmd == UCase(cmd) ? "" : " (commands are upper case)";
            error(rel, no, "unknown command " + quoted(cmd) + hint + "; the line is ignored");
        }
    }
}

void checkEndings() {
    for (const std::string& name : ListDir(full(proj("END*.TXT")))) {
        int n = numberIn(UCase(name), 3);
        std::string sheet = n >= 0 ? proj("END" + ZeroPad(n, 2) + ".BMP") : "";
        checkEndFile(proj(name), sheet);
        // A sheet that is absent is no fault here; checkEndFile reports it at the PIC lines that
        // use it. One that exists may be smaller than 800 x 800, hence "at most".
        if (!sheet.empty() && !findPic(sheet).empty())
            needPicture(sheet, 800, 800, true, "ending sheet");
    }
    if (exists(proj("STAFF.TXT"))) checkEndFile(proj("STAFF.TXT"), "");
}

// ---------------------------------------------------------------- pictures and sounds

void checkPictures() {
    // These needs do not depend on any character or script. They are entered last, so a need
    // already stated for the same picture stays.
    needPicture("CG\\LOGO.BMP", 356, 72, false, "logo");
    needPicture(proj("SELCHR.BMP"), 960, 1760, false, "card sheet");
    needPicture(proj("CARD.BMP"), 800, 720, false, "card sheet");
    needPicture(proj("BACK.BMP"), 480, 240, false, "battle background");
    // Measures each picture in the shared CG folder and in the project folder. One without an
    // entry in picNeeds only has to be readable.
    for (const std::string& folder : {std::string("CG"), gsProject}) {
        for (const std::string& name : ListDir(full(folder + "\\*.*"))) {
            std::string ext = UCase(Right(name, 4));
            if (ext != ".BMP" && ext != ".GIF" && ext != ".JPG") continue;
            std::string rel = folder + "\\" + name;
            int w = 0, h = 0;
            if (!ReadPictureSize(full(rel), w, h)) {
                error(rel, 0, "picture cannot be read");
                continue;
            }
            // The needs are stored under .BMP names while the file may be a GIF or JPG: CH05.JPG
            // is looked up as CH05.BMP and must have the same size.
            auto need = picNeeds.find(UCase(Left(rel, long(Len(rel)) - 4) + ".BMP"));
            if (need == picNeeds.end()) continue;
            const tPicNeed& n = need->second;
            bool ok = n.atMost ? w <= n.w && h <= n.h : w == n.w && h == n.h;
            if (!ok)
                error(rel, 0,
                      Str(w) + " x " + Str(h) + "; a " + n.use + " is " +
                          (n.atMost ? "at most " : "") + Str(n.w) + " x " + Str(n.h));
        }
    }
}

void checkWave(const std::string& rel) {
    // The extra format chunks are reported independently of the rest. Truncation is asked only for
    // a wave that can be loaded, so a file gets one of the two messages at most.
    tWaveCheck w = CheckWaveFile(full(rel));
    if (w.formatChunks > 1)
        error(rel, 0,
              Str(w.formatChunks) +
                  " format chunks before the data; the mixer reads the first and ignores the rest");
    if (!w.loadable)
        error(rel, 0, "the mixer cannot load this wave (not a RIFF wave of a known format)");
    else if (w.truncated)
        error(rel, 0, "truncated: the data chunk claims more bytes than the file holds");
}

void checkMidi(const std::string& rel) {
    // A negative length means the file is no MIDI file at all; cutTrack above 0 names the track
    // whose length runs past the end of the file.
    int cutTrack = 0;
    if (MidiFileSeconds(full(rel), &cutTrack) < 0)
        error(rel, 0, "not a standard MIDI file");
    else if (cutTrack > 0)
        error(rel, 0,
              "truncated: track " + Str(cutTrack) +
                  " claims more bytes than the file holds (cut off, or a damaged length)");
}

void checkSounds() {
    for (const std::string& folder : {std::string("WAV"), gsProject})
        for (const std::string& name : ListDir(full(folder + "\\*.WAV")))
            checkWave(folder + "\\" + name);
    for (const std::string& name : ListDir(full("MUSIC\\*.MID"))) checkMidi("MUSIC\\" + name);
}

// ---------------------------------------------------------------- the report

void printFindings() {
    std::stable_sort(findings.begin(), findings.end(), [](const tFinding& a, const tFinding& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    for (const tFinding& f : findings) {
        std::string where = shown(f.file) + (f.line > 0 ? ":" + Str(f.line) : "");
        std::printf("%s: %s: %s\n", where.c_str(), f.error ? "error" : "warning", f.text.c_str());
    }
    for (const std::string& n : notes) std::printf("%s\n", n.c_str());
}

// The exit statuses named here are those CheckDataFolder returns, and the options those
// RunCommandLine takes; a change there has to be made here too.
const char* const USAGE =
    "Usage: keyduel [--input kana|romaji] [--check [DIR]] [--stats [--json]] [--settings]\n"
    "                [--help] [--version] [--host [PORT] | --join HOST[:PORT] |\n"
    "                --room CODE [--relay HOST[:PORT]]]\n"
    "\n"
    "Without options, starts the typing battle game.\n"
    "\n"
    "  --input kana|romaji\n"
    "                 start typing in kana (the JIS kana layout) or in romaji,\n"
    "                 and keep that way of typing (F4 switches it in the game)\n"
    "  --check [DIR]  check the data folder DIR (default: the registered data\n"
    "                 folder) and report every fault as FILE:LINE: error: ...;\n"
    "                 prints each word file's difficulty. An error is a fault\n"
    "                 the game meets; a warning is what it plays as written but\n"
    "                 is most likely not meant (a loop without a wait, a\n"
    "                 misspelt keyword). Exit status 0 when there is no error\n"
    "                 (warnings only), 1 when there is one, 2 when DIR cannot\n"
    "                 be read.\n"
    "  --stats        print the summary of your typing history (speed, accuracy,\n"
    "                 the kana you miss most, the weakest kana and keys of your\n"
    "                 last sessions, your last practice); with --json as JSON\n"
    "  --settings     open the settings window alone (volumes, guide, window,\n"
    "                 pause, colours) and end when it is closed\n"
    "  --host [PORT]  start a duel as its host at once (default port: [Duel] Port)\n"
    "  --join HOST[:PORT]\n"
    "                 join the duel host at that address at once\n"
    "  --room CODE [--relay HOST[:PORT]]\n"
    "                 join a duel by its six-character room code through the relay\n"
    "                 (default: [Duel] Relay). With a duel option a second copy of\n"
    "                 the game may run beside the first\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

} // namespace

// Returns 2 when the folder cannot be read, 1 with at least one error and 0 otherwise; warnings do
// not change the status. It sets gsDataPath and gsProject and leaves them that way.
int CheckDataFolder(const std::string& dir) {
    // The lists live as long as the program, so a second call would otherwise report the findings
    // of the first.
    findings.clear();
    missingSeen.clear();
    notes.clear();
    picNeeds.clear();
    stories.clear();
    if (!FolderReadable(dir)) {
        std::fprintf(stderr, "keyduel: cannot read the data folder \"%s\"\n", dir.c_str());
        return 2;
    }
    // From here on a message box of the game's readers is stored in boxes and answered with OK, so
    // the check never waits for a person. It must be in place before the first reader runs, and is
    // taken out again once the last check is done.
    SetMsgBoxSink([](const MsgBoxCall& b) {
        boxes.push_back(b);
        return MR_OK;
    });
    gsDataPath = dir;
    gsProject.clear();
    // Without the project list the three start-up checks are skipped, but the word files below are
    // still checked.
    if (!exists("PROJVAVUZO2.TXT")) {
        error("PROJVAVUZO2.TXT", 0, "not found: this is not a data folder");
    } else {
        checkFactoryFile();
        checkProjectList();
        checkFileList();
    }
    if (gtProject.UBound() >= 1) {
        // Only the first project of the list is checked. Everything built with proj depends on
        // this assignment.
        gsProject = gtProject(1).sProjFolder;
        checkScenarioTable();
        // Sets up the scenario before the characters and scripts, which are checked against
        // gnMaxChr.
        BuildScenario();
        checkCharacters();
        checkScripts();
        checkEndings();
        checkPictures();
        checkSounds();
    }
    // The word files belong to the data folder, not to a project, so they are checked even when no
    // project was found. gsTextFile counts from 1.
    GetTextList();
    if (gnTextCount == 0) error("TEXT", 0, "no word file; the battle has no words");
    for (int i = 1; i <= gnTextCount; ++i) checkWordFile(gsTextFile(i));
    SetMsgBoxSink(nullptr);

    printFindings();
    long errors =
        std::count_if(findings.begin(), findings.end(), [](const tFinding& f) { return f.error; });
    long warnings = long(findings.size()) - errors;
    std::printf("%s: %ld error%s, %ld warning%s\n", dir.c_str(), errors, errors == 1 ? "" : "s",
                warnings, warnings == 1 ? "" : "s");
    std::fflush(stdout);
    return errors > 0 ? 1 : 0;
}

// Returns -1 when the program should go on to start, otherwise the exit status, which main returns
// at once. The words are taken from left to right, and the first option that ends the program
// decides, so what stands after it is mostly not looked at.
int RunCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("keyduel %s\n", KEYDUEL_VERSION);
            return 0;
        }
        if (a == "--input") {
            int16_t method = INPUT_ROMAJI;
            if (i + 1 >= argc || !ParseInputMethod(argv[i + 1], method)) {
                std::fputs(USAGE, stderr);
                return 2;
            }
            // Only remembered here; Main applies it later through ApplyInputMethodArg. The extra
            // ++i steps over the value so that it is not read as an option.
            gnInputMethodArg = method;
            ++i;
            continue;
        }
        if (a == "--stats" || a == "--json") {
            // All the arguments are searched, not just the ones from i on, so --json may stand
            // before or after --stats.
            bool stats = false, json = false;
            for (int j = 1; j < argc; ++j) {
                stats = stats || std::string(argv[j]) == "--stats";
                json = json || std::string(argv[j]) == "--json";
            }
            if (stats) return PrintStatsReport(json);
            std::fputs(USAGE, stderr); // --json belongs to --stats
            return 2;
        }
        std::string duelError;
        // The result is the number of words the duel option took, 0 when it is none and negative
        // on a mistake. Because the loop adds 1 itself, two words such as --host and its port move
        // i by 1 here.
        if (int words = ParseDuelArg(argc, argv, i, gtDuelStart, duelError); words != 0) {
            if (words < 0) {
                std::fprintf(stderr, "keyduel: %s\n", duelError.c_str());
                std::fputs(USAGE, stderr);
                return 2;
            }
            i += words - 1;
            continue;
        }
        if (a == "--check") {
            // The word after --check is the folder; when there is none, the registered data folder
            // is used, which may be empty.
            std::string dir = i + 1 < argc ? argv[i + 1] : LoadDataPath();
            if (dir.empty()) {
                std::fputs("keyduel: no data folder is registered; name one: keyduel --check DIR\n",
                           stderr);
                return 2;
            }
            return CheckDataFolder(dir);
        }
        // --settings is main's to take (the settings window alone); the toolkit's own options
        // are left to it; any other option is a mistake.
        if (a == "--settings") continue;
        // Words the toolkit understands are stepped over and stay in argv for AppInit. A word that
        // does not begin with "-" is passed over without a message.
        if (int words = ToolkitOptionWords(a); words > 0) {
            i += words - 1;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "keyduel: unknown option \"%s\"\n", a.c_str());
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    return -1;
}
