// The data checker, run as the real program: keyduel --check DIR on the demo data and on a
// copy of it with one planted fault of each kind.
#include "platform/TextFile.h"
#include "tests/GameTest.h"
#include "tests/ProgramRun.h"
#include "tests/TempDir.h"
#include "tests/platform/AudioFixtures.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesWith(const std::string& out, const std::string& what) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) found.push_back(line);
    return found;
}

// Every file with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> listing(const fs::path& dir) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> l;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        l[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return l;
}

// A copy of the demo data with faults planted in its files (text in CP932, as the game
// reads it); each plant notes the line it spoils.
struct Fixture {
    TempDir dir;
    Fixture() { fs::copy(KEYDUEL_DEMO_DIR, dir.path, fs::copy_options::recursive); }
    std::string text(const std::string& rel) const { return Utf8FromCp932(dir.read(rel)); }
    void put(const std::string& rel, const std::string& utf8) const {
        dir.write(rel, Cp932FromUtf8(utf8));
    }
    static int lineAt(const std::string& text, size_t pos) {
        return 1 + int(std::count(text.begin(), text.begin() + long(pos), '\n'));
    }
    // Replaces the first `from` after `after` with `to`; the line of the change.
    int replace(const std::string& rel, const std::string& after, const std::string& from,
                const std::string& to) const {
        std::string t = text(rel);
        size_t at = t.find(from, t.find(after));
        EXPECT_NE(at, std::string::npos) << rel << ": " << from;
        t.replace(at, from.size(), to);
        put(rel, t);
        return lineAt(t, at);
    }
    // Puts v in place of the first number after `after`; the line of the change.
    int firstNumber(const std::string& rel, const std::string& after, const std::string& v) const {
        std::string t = text(rel);
        size_t at = t.find(after) + after.size();
        t.replace(at, t.find(',', at) - at, v);
        put(rel, t);
        return lineAt(t, at);
    }
    // Appends a line; its number.
    int append(const std::string& rel, const std::string& line) const {
        std::string t = text(rel) + line + "\r\n";
        put(rel, t);
        return lineAt(t, t.size() - 3);
    }
};

} // namespace

struct Check : GameTest {};

TEST_F(Check, DemoDataHasNoFindingAndEveryWordFileItsDifficulty) {
    ProgramRun r = RunKeyduel(std::string("--check '") + KEYDUEL_DEMO_DIR + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(linesWith(r.out, "error:").empty()) << r.out;
    EXPECT_TRUE(linesWith(r.out, "warning:").empty()) << r.out;
    EXPECT_EQ(linesWith(r.out, ": 0 errors, 0 warnings").size(), 1u) << r.out;
    for (const auto& e : fs::directory_iterator(fs::path(KEYDUEL_DEMO_DIR) / "TEXT")) {
        std::string file = "TEXT/" + e.path().filename().string();
        EXPECT_EQ(linesWith(r.out, file + ": note: level ").size(), 5u) << file << "\n" << r.out;
        EXPECT_EQ(linesWith(r.out, file + ": note: level 5 (words ").size(), 1u);
        EXPECT_EQ(linesWith(r.out, " at 200/min, ").size(), linesWith(r.out, " at 400/min").size());
    }
}

TEST_F(Check, EveryPlantedFaultIsReportedOnceAtItsFileAndLine) {
    Fixture fx;
    // Voice 77 of character 5 does not exist.
    int voice = fx.firstNumber("DUEL/CHR05.TXT", "[ＷＡＶ]\r\n", "77");
    int script = fx.append("DUEL/SCR04.TXT", "goto");
    int load = fx.append("DUEL/STORY01.TXT", "load 1,99");
    int word = fx.replace("TEXT/SHIZEN.TXT", "\n", "あめ,", "雨つぶ,");
    int sheet = fx.replace("DUEL/CHR03.TXT", "[背景]", "BG03.BMP", "NOSHEET.BMP");
    int entry = fx.append("FILELIST.TXT", "1,..\\OUTSIDE");
    std::string wave = fx.dir.read("WAV/SE0001.WAV");
    fx.dir.write("WAV/SE0001.WAV", wave.substr(0, wave.size() / 2));
    fx.dir.write("MUSIC/MUSIC02.MID", "RIFF this is no music");

    auto before = listing(fx.dir.path);
    ProgramRun r = RunKeyduel("--check '" + fx.dir.str() + "'");
    EXPECT_EQ(listing(fx.dir.path), before) << "the checker changed the folder";
    EXPECT_EQ(r.status, 1) << r.out;

    const std::vector<std::string> expected = {
        "DUEL/CHR05.TXT:" + std::to_string(voice) + ": error: voice DUEL/CH0577.WAV not found",
        "DUEL/SCR04.TXT:" + std::to_string(script) + ": error: 型が一致しません。",
        "DUEL/STORY01.TXT:" + std::to_string(load) + ": error: load: label 99 does not exist",
        "TEXT/SHIZEN.TXT:" + std::to_string(word) +
            ": error: word \"雨つぶ\" cannot be typed with the romaji entry: 雨",
        "TEXT/SHIZEN.TXT:" + std::to_string(word) +
            ": error: word \"雨つぶ\" cannot be typed with the kana entry: 雨",
        "DUEL/CHR03.TXT:" + std::to_string(sheet) +
            ": error: background picture DUEL/NOSHEET.BMP not found",
        "FILELIST.TXT:" + std::to_string(entry) +
            ": error: entry \"..\\OUTSIDE\" reaches outside the data folder",
        "WAV/SE0001.WAV: error: truncated",
        "MUSIC/MUSIC02.MID: error: not a standard MIDI file",
    };
    for (const std::string& e : expected)
        EXPECT_EQ(linesWith(r.out, e).size(), 1u) << e << "\n" << r.out;
    EXPECT_EQ(linesWith(r.out, "error:").size(), expected.size()) << r.out;
    EXPECT_TRUE(linesWith(r.out, "warning:").empty()) << r.out;
    EXPECT_EQ(linesWith(r.out, ": 9 errors, 0 warnings").size(), 1u) << r.out;
}

TEST_F(Check, FaultsOfTheOtherKindsAreReportedAtTheirLines) {
    Fixture fx;
    fx.replace("TYPEINIT2.TXT", "", "2,1", "x,1");
    std::string words = fx.text("TEXT/GAKKOU.TXT"); // one pair less: 99 words
    size_t second = words.find("\r\n") + 2;
    words.erase(second, words.find("\r\n", second) + 2 - second);
    fx.put("TEXT/GAKKOU.TXT", words);
    struct {
        std::string rel;
        int line;
        std::string text;
    } cases[] = {
        {"TYPEINIT2.TXT", 0, "error: 型が一致しません。"}, // through the factory reader's box
        {"DUEL/STAFF.TXT", fx.append("DUEL/STAFF.TXT", "cls"),
         "error: unknown command \"cls\" (commands are upper case)"},
        {"DUEL/MAKEDATA.TXT", fx.append("DUEL/MAKEDATA.TXT", "chr,2000,1"),
         "error: chr: flag 2000 outside 0..1024"},
        {"DUEL/CHR03.TXT", fx.replace("DUEL/CHR03.TXT", "", "BEGINNER,04", "BEGINNER,99"),
         "error: stage 1: opponent \"99\" is neither \"??\" nor 00..63"},
        {"DUEL/CHR08.TXT", fx.firstNumber("DUEL/CHR08.TXT", "[パターン]\r\n", "400"),
         "error: sprite cell code 400 outside 0..399"},
        {"DUEL/SCR09.TXT", fx.append("DUEL/SCR09.TXT", "goto 77"),
         "error: label 77 does not exist"},
        {"DUEL/DEMO05.TXT", fx.append("DUEL/DEMO05.TXT", "chrdemo 3,88"),
         "error: label 88 does not exist"},
        {"DUEL/STORY04.TXT", fx.append("DUEL/STORY04.TXT", "select choose,,,,1,1,1,0"),
         "error: select has no choices"},
        {"DUEL/END03.TXT", fx.append("DUEL/END03.TXT", "PIC 9"),
         "error: PIC: tile 9 outside the 800 x 800 sheet"},
        {"TEXT/GAKKOU.TXT", 0, "error: 99 words make 20 a level; level 5 asks for words up to 100"},
    };
    ProgramRun r = RunKeyduel("--check '" + fx.dir.str() + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    for (const auto& c : cases) {
        std::string at = c.rel + (c.line ? ":" + std::to_string(c.line) : "") + ": " + c.text;
        EXPECT_EQ(linesWith(r.out, at).size(), 1u) << at << "\n" << r.out;
    }
    EXPECT_EQ(linesWith(r.out, "error:").size(), std::size(cases)) << r.out;
    EXPECT_TRUE(linesWith(r.out, "warning:").empty()) << r.out;
}

// Sound files the game survives but plays wrong or in part: a wave whose first format chunk
// (the one the mixer reads) says 1 Hz and whose second says 44,100 Hz, and pieces of music
// cut off mid-track or whose track length says 0xFFFFFFFF.
TEST_F(Check, HostileSoundFilesAreNamed) {
    Fixture fx;
    auto format = [](uint32_t rate) {
        std::string f = "fmt ";
        audiofix::put(f, 16, 4);
        audiofix::put(f, 1, 2); // PCM
        audiofix::put(f, 1, 2); // mono
        audiofix::put(f, rate, 4);
        audiofix::put(f, rate * 2, 4);
        audiofix::put(f, 2, 2);
        audiofix::put(f, 16, 2);
        return f;
    };
    std::string body = "WAVE" + format(1) + format(44100) + "data";
    audiofix::put(body, 2000, 4);
    body += std::string(2000, '\0');
    std::string wave = "RIFF";
    audiofix::put(wave, uint32_t(body.size()), 4);
    fx.dir.write("WAV/SE0002.WAV", wave + body);
    const std::string piece = audiofix::OneNoteMidi(0.5, 1.0);
    fx.dir.write("MUSIC/MUSIC03.MID", piece.substr(0, piece.size() - 4)); // no end of track
    fx.dir.write("MUSIC/MUSIC04.MID", piece.substr(0, 18) + "\xFF\xFF\xFF\xFF" + piece.substr(22));

    ProgramRun r = RunKeyduel("--check '" + fx.dir.str() + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    const std::vector<std::string> expected = {
        "WAV/SE0002.WAV: error: 2 format chunks before the data; the mixer reads the first",
        "WAV/SE0002.WAV: error: the mixer cannot load this wave",
        "MUSIC/MUSIC03.MID: error: truncated: track 1 claims more bytes than the file holds",
        "MUSIC/MUSIC04.MID: error: truncated: track 1 claims more bytes than the file holds",
    };
    for (const std::string& e : expected)
        EXPECT_EQ(linesWith(r.out, e).size(), 1u) << e << "\n" << r.out;
    EXPECT_EQ(linesWith(r.out, "error:").size(), expected.size()) << r.out;
}

// The line a report names is the line the field stands on: after empty lines, quoted
// fields with commas and a comma at a line's end.
TEST_F(Check, FieldsKnowTheirLines) {
    TempDir d;
    std::string path = d.write("F.TXT", "a,b\r\n\r\n\"c,d\",e,\r\nf\r\n");
    TextReader in(path);
    std::vector<std::pair<std::string, int>> got;
    while (!in.Eof()) {
        int line = in.LineNo();
        got.push_back({in.ReadField(), line});
    }
    std::vector<std::pair<std::string, int>> want = {{"a", 1},   {"b", 1}, {"", 2},
                                                     {"c,d", 3}, {"e", 3}, {"f", 4}};
    EXPECT_EQ(got, want);
}

TEST_F(Check, CommandLineWords) {
    ProgramRun missing = RunKeyduel("--check /nonexistent/keyduel-data");
    EXPECT_EQ(missing.status, 2) << missing.out;
    EXPECT_NE(missing.out.find("cannot read the data folder"), std::string::npos);

    ProgramRun version = RunKeyduel("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("keyduel ", 0), 0u) << version.out;
    ProgramRun help = RunKeyduel("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--check [DIR]"), std::string::npos) << help.out;
}

// Scripts the game plays as written but that are most likely not meant: a loop that can go
// round without a wait, and a misspelt keyword with its operands, which the game reads as a
// remark. Both are warnings at their lines: the exit status stays 0. A remark, a loop that
// waits and a counted loop are not named.
TEST_F(Check, ScriptsWarnOfLoopsWithoutAWaitAndMisspeltKeywords) {
    Fixture fx;
    fx.put("DUEL/SCR99.TXT", "no 1\r\nflg 1,1\r\ngoto 1\r\n"           // 3: loop
                             "no 2\r\nwait 1\r\ngoto 2\r\n"            // waits
                             "gotoo 1\r\nflgg 3,4\r\nnno 5\r\n"        // 7, 8, 9: misspelt
                             "and then 1\r\nflgg three\r\nrndd\r\n"    // a remark, no operands
                             "loop 3\r\nflg 2,1\r\nendloop\r\n"        // counted: ends
                             "no 3\r\ngosub 4\r\ngoto 3\r\n"           // the subroutine waits
                             "no 4\r\nkeywait\r\nexit\r\n"             //
                             "no 5\r\nchkflg 1,5,6\r\nno 6\r\nend\r\n" // 23: loop
    );
    ProgramRun r = RunKeyduel("--check '" + fx.dir.str() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> expected = {
        "DUEL/SCR99.TXT:3: warning: this loop can run without a wait",
        "DUEL/SCR99.TXT:7: warning: \"gotoo\" is no keyword, so the game reads the line as a "
        "remark: did you mean goto?",
        "DUEL/SCR99.TXT:8: warning: \"flgg\" is no keyword, so the game reads the line as a "
        "remark: did you mean flg?",
        "DUEL/SCR99.TXT:9: warning: \"nno\" is no keyword, so the game reads the line as a "
        "remark: did you mean no?",
        "DUEL/SCR99.TXT:23: warning: this loop can run without a wait",
    };
    for (const std::string& e : expected)
        EXPECT_EQ(linesWith(r.out, e).size(), 1u) << e << "\n" << r.out;
    EXPECT_EQ(linesWith(r.out, "warning:").size(), expected.size()) << r.out;
    EXPECT_EQ(linesWith(r.out, ": 0 errors, 5 warnings").size(), 1u) << r.out;

    // The usage tells errors from warnings and their exit status.
    ProgramRun help = RunKeyduel("--help");
    EXPECT_NE(help.out.find("a warning is what it plays as written"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("Exit status 0 when there is no error\n                 (warnings "
                            "only), 1 when there is one"),
              std::string::npos)
        << help.out;
}
