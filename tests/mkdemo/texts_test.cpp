// The demo set's character files, battle scripts, stories and endings: read the way the
// game reads them, and every file, picture, sound, label and music number they name is
// in the set.
#include "game/media/modGRAPHIC.h"
#include "platform/Strings.h"
#include "platform/Surface.h"
#include "tests/mkdemo/DemoTree.h"
#include "tools/mkdemo/Personality.h"
#include "tools/mkdemo/Roster.h"
#include <set>
#include <stdexcept>

namespace {

std::string P(int n) {
    return ZeroPad(n, 2);
}

// A character file read like the battle slot loader: the sections the battle needs,
// up to the "END" that closes the description.
struct ChrFile {
    std::map<std::string, std::vector<std::string>> fields;
    std::vector<std::string> course, victory;
    std::vector<std::string> description;
};

ChrFile ReadChr(int n) {
    ChrFile c;
    TextReader in(DemoProject("CHR" + P(n) + ".TXT"));
    const std::map<std::string, int> counts = {
        {"[名前]", 1},           {"[能力値]", 3},       {"[背景]", 1},   {"[ダメージ]", 1},
        {"[ライバルバトル]", 1}, {"[アルゴリズム]", 1}, {"[ＢＧＭ]", 1}, {"[ＷＡＶ]", 32},
        {"[開始]", 64},          {"[パターン]", 100}};
    while (!in.Eof()) {
        std::string f = in.ReadField();
        if (f == "END") break;
        if (counts.count(f)) {
            for (int i = 0; i < counts.at(f); ++i) c.fields[f].push_back(in.ReadField());
        } else if (f == "[対戦キャラ]") {
            for (int i = 0; i < 12; ++i) c.course.push_back(in.LineInput());
        } else if (f == "[勝利]") {
            for (std::string line; !(line = in.LineInput()).empty();) c.victory.push_back(line);
        } else if (f == "[説明]") {
            // The battle stops here; the roster goes on to the description lines.
            for (std::string d; (d = in.ReadField()) != "END";) c.description.push_back(d);
            c.fields["[説明]"] = {};
            break;
        }
    }
    return c;
}

bool IsNumber(const std::string& s) {
    std::string t = Trim(s);
    if (!t.empty() && t[0] == '-') t = t.substr(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos &&
           std::stol(Trim(s)) >= -32768 && std::stol(Trim(s)) <= 32767;
}

// One statement of a script: the keyword and its argument fields, as the compiler splits them.
struct Statement {
    std::string keyword;
    std::vector<std::string> args;
    std::string line;
    int Num(size_t i) const {
        return i < args.size() && IsNumber(args[i]) ? std::stoi(Trim(args[i])) : -99999;
    }
};

// The statement table: the argument kinds in order (N number, V number or empty,
// T text). Lines with another keyword are not statements.
const std::map<std::string, std::string>& Table() {
    static const std::map<std::string, std::string> t = {
        {"no", ""},
        {"load", "NN"},
        {"goto", "N"},
        {"gosub", "N"},
        {"exit", ""},
        {"end", ""},
        {"wait", "N"},
        {"keywait", ""},
        {"miriwait", "N"},
        {"loop", "N"},
        {"endloop", ""},
        {"gload", "NNNN"},
        {"gput", "NNNNNNNNNNN"},
        {"chrput", "NNNNNNN"},
        {"ginit", "N"},
        {"msg", "NNTTTNV"},
        {"flash", "N"},
        {"msgbox", "NNNNNN"},
        {"chrmsgbox", "NNNN"},
        {"chrmsg", "NTTTNV"},
        {"msgstack", "NTTT"},
        {"wave", "NNNN"},
        {"midi", "NN"},
        {"chwave", "NNNN"},
        {"chwave2", "NNNN"},
        {"select", "TTTTNNNN"},
        {"flg", "NN"},
        {"chkflg", "NNN"},
        {"status", "NNNN"},
        {"chkstatus", "NNNNN"},
        {"rnd", "NN"},
        {"rnd2", "NNN"},
        {"rndgoto", "NNNNNNNNNN"},
        {"ending", "N"},
        {"autoload", "N"},
        {"autosave", "NNN"},
        {"flgclr", "NN"},
        {"advchrset", "NNNNNNNN"},
        {"advmsgbox", "NNTTT"},
        {"command", "TNNN"},
        {"chrdemo", "NN"},
        {"battle", "NNNNNTNNTNN"},
    };
    return t;
}

// Which argument positions of a statement name labels of the same file.
const std::map<std::string, std::vector<size_t>>& LabelArgs() {
    static const std::map<std::string, std::vector<size_t>> t = {
        {"goto", {0}},
        {"gosub", {0}},
        {"chkflg", {1, 2}},
        {"chkstatus", {3, 4}},
        {"rnd", {0, 1}},
        {"rnd2", {1, 2}},
        {"rndgoto", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"select", {4, 5, 6, 7}},
        {"battle", {9, 10}},
        {"command", {3}},
        {"chrdemo", {1}},
    };
    return t;
}

struct Script {
    std::vector<Statement> statements;
    int labels = 0;
    std::vector<std::string> errors;
};

// Compiles a script as far as its form goes: every statement has its number fields,
// every label it names exists.
Script Check(const std::string& rel) {
    Script s;
    for (const std::string& raw : DemoLines(rel)) {
        std::string line = Trim(raw);
        size_t sp = line.find(' ');
        Statement st{LCase(line.substr(0, sp)), {}, raw};
        if (!Table().count(st.keyword)) continue;
        if (sp != std::string::npos) st.args = Split(line.substr(sp + 1), ",");
        const std::string& kinds = Table().at(st.keyword);
        for (size_t i = 0; i < kinds.size(); ++i) {
            std::string a = i < st.args.size() ? st.args[i] : "";
            if (kinds[i] == 'N' && !IsNumber(a)) s.errors.push_back("number expected in: " + raw);
            if (kinds[i] == 'V' && !Trim(a).empty() && !IsNumber(a))
                s.errors.push_back("bad number in: " + raw);
        }
        if (st.keyword == "no") ++s.labels;
        s.statements.push_back(st);
    }
    for (const Statement& st : s.statements) {
        auto it = LabelArgs().find(st.keyword);
        if (it == LabelArgs().end()) continue;
        for (size_t i : it->second) {
            int l = st.Num(i);
            if (l < 0 || l > s.labels)
                s.errors.push_back("label " + std::to_string(l) + " does not exist: " + st.line);
        }
    }
    return s;
}

// What a statement names outside the script: pictures, sounds, music, sprite patterns.
void CheckReferences(const Script& s, std::set<int>& patterns, const std::string& rel) {
    for (const Statement& st : s.statements) {
        const std::string& k = st.keyword;
        if (k == "gload") {
            std::string name = "CG" + ZeroPad(st.Num(1), 4);
            EXPECT_TRUE(DemoHas(kProject + "/" + name + ".BMP")) << rel << ": " << st.line;
            if (st.Num(3) == 1) {
                EXPECT_TRUE(DemoHas(kProject + "/" + name + "M.BMP")) << rel << ": " << st.line;
            }
        }
        if (k == "gload" || k == "msg" || k == "msgbox" || k == "chrmsgbox") {
            EXPECT_LE(st.Num(0), 22) << rel << ": " << st.line;
        }
        if (k == "gput") {
            EXPECT_TRUE(st.Num(4) <= 22 && st.Num(9) <= 22 && st.Num(10) <= 1)
                << rel << ": " << st.line;
        }
        if (k == "chrput") {
            EXPECT_TRUE(st.Num(0) >= 1 && st.Num(0) <= 100 && st.Num(1) >= 0 && st.Num(1) <= 1)
                << rel << ": " << st.line;
            patterns.insert(st.Num(0));
        }
        if (k == "wave" && st.Num(0) == 0) {
            EXPECT_TRUE(st.Num(1) >= 0 && st.Num(1) <= 7) << rel << ": " << st.line;
            if (st.Num(2) < 0) {
                EXPECT_TRUE(DemoHas("WAV/SE" + ZeroPad(st.Num(3), 4) + ".WAV"))
                    << rel << ": " << st.line;
            } else
                EXPECT_TRUE(st.Num(3) >= 0 && st.Num(3) < 32) << rel << ": " << st.line;
        }
        if (k == "midi" && st.Num(0) == 0) {
            EXPECT_TRUE(DemoHas("MUSIC/MUSIC" + ZeroPad(st.Num(1), 2) + ".MID"))
                << rel << ": " << st.line;
        }
    }
}

// Where the message statements print, as the game sets the windows up: the text cell of
// slot 0 is 320 wide after ginit, a msgbox gives a slot its width, advmsgbox always prints
// into slot 0 at 260 wide, chrmsg into the talk window chrmsgbox describes.
struct Windows {
    std::map<int, int> width; // of each slot
    int talkWidth = 0, talkSize = 0;
};

// A line fits when it ends inside the frame with the margin it starts with: printed from
// x = 6 in the game's font at the statement's size, measured as the platform draws it.
bool FitsWindow(const std::string& text, int size, int width) {
    Surface s;
    s.font.size = FontPoints(int16_t(size));
    return 6 + s.TextWidth(Trim(text)) <= width - 6;
}

void CheckMessageWidths(const Script& s, const std::string& rel) {
    Windows w;
    auto fits = [&](const Statement& st, size_t from, int size, int width) {
        EXPECT_GT(width, 0) << rel << ": no window for " << st.line;
        for (size_t i = from; i < from + 3 && i < st.args.size(); ++i)
            EXPECT_TRUE(FitsWindow(st.args[i], size, width))
                << rel << ": \"" << st.args[i] << "\" is cut off at " << width << " px in "
                << st.line;
    };
    for (const Statement& st : s.statements) {
        const std::string& k = st.keyword;
        if (k == "ginit") w.width[0] = 320;
        if (k == "msgbox" && st.Num(5) == 1) w.width[st.Num(0)] = st.Num(3);
        if (k == "chrmsgbox") {
            w.talkSize = st.Num(1);
            w.talkWidth = st.Num(2);
        }
        if (k == "msg") fits(st, 2, st.Num(1), w.width[st.Num(0)]);
        if (k == "advmsgbox") {
            w.width[0] = 260;
            fits(st, 2, 11, 260);
        }
        if (k == "chrmsg" && st.Num(0) != 0) fits(st, 1, w.talkSize, w.talkWidth);
        // The menu's lines are labels 304 wide in the 320-pixel box, at text size 12.
        if (k == "select")
            for (size_t i = 0; i < 4 && i < st.args.size(); ++i) {
                Surface m;
                m.font.size = FontPoints(12);
                EXPECT_LE(m.TextWidth(Trim(st.args[i])), 304) << rel << ": " << st.line;
            }
    }
}

// Labels are numbered by the order of the no lines, whatever is written behind them: a
// number written there must be that order, so the targets the generator writes mean what
// they say.
void CheckLabelNumbers(const Script& s, const std::string& rel) {
    int order = 0;
    for (const Statement& st : s.statements)
        if (st.keyword == "no") {
            ++order;
            if (!st.args.empty()) {
                EXPECT_EQ(st.Num(0), order) << rel << ": " << st.line;
            }
        }
}

bool Uses(const Script& s, const std::string& keyword) {
    for (const Statement& st : s.statements)
        if (st.keyword == keyword) return true;
    return false;
}

} // namespace

TEST(MkdemoTexts, CharacterFilesGiveTheBattleEverythingBeforeTheDescription) {
    const int count = int(Roster().size());
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE("CHR" + P(n));
        ChrFile c = ReadChr(n);
        for (const char* section :
             {"[名前]", "[能力値]", "[背景]", "[ダメージ]", "[ライバルバトル]", "[アルゴリズム]",
              "[ＢＧＭ]", "[ＷＡＶ]", "[開始]", "[パターン]", "[説明]"})
            EXPECT_TRUE(c.fields.count(section))
                << section << " is missing or stands after the description";
        EXPECT_FALSE(c.fields["[名前]"][0].empty());
        for (const std::string& a : c.fields["[能力値]"]) {
            EXPECT_TRUE(IsNumber(a) && std::stoi(a) >= 0 && std::stoi(a) <= 9) << a;
        }
        EXPECT_EQ(DemoImage(kProject + "/" + c.fields["[背景]"][0]).size(), QSize(480, 240));
        EXPECT_TRUE(
            DemoHas("MUSIC/MUSIC" + ZeroPad(std::stoi(c.fields["[ＢＧＭ]"][0]), 2) + ".MID"));
        int rival = std::stoi(c.fields["[ライバルバトル]"][0]);
        EXPECT_TRUE(rival >= 0 && rival < count && rival != n);
        for (const char* section : {"[ＷＡＶ]", "[開始]"})
            for (const std::string& v : c.fields[section]) {
                ASSERT_TRUE(IsNumber(v)) << section << " " << v;
                EXPECT_TRUE(DemoHas(kProject + "/CH" + P(n) + ZeroPad(std::stoi(v), 2) + ".WAV"))
                    << section << " names voice " << v;
            }
        for (const std::string& v : c.fields["[パターン]"]) {
            ASSERT_TRUE(IsNumber(v)) << v;
            int code = std::stoi(v), d = code % 100;
            EXPECT_TRUE(code >= 0 && code < 400) << code;
            // Wide and tall cells must stay inside the 10 x 10 sheet.
            if (code / 100 == 1 || code / 100 == 3) {
                EXPECT_LE(d % 10, 8) << code;
            }
            if (code / 100 >= 2) {
                EXPECT_LE(d / 10, 8) << code;
            }
        }
        ASSERT_EQ(c.course.size(), 12u);
        for (const std::string& line : c.course) {
            std::vector<std::string> f = Split(line, ",");
            ASSERT_EQ(f.size(), 2u) << line;
            EXPECT_FALSE(f[0].empty());
            ASSERT_EQ(f[1].size(), 36u) << line;
            std::set<int> fixed;
            for (size_t s = 0; s < 36; s += 6)
                for (size_t part = 0; part < 3; ++part) {
                    std::string two = f[1].substr(s + 2 * part, 2);
                    if (two == "??") continue;
                    ASSERT_TRUE(IsNumber(two)) << line;
                    if (part == 0) {
                        EXPECT_TRUE(DemoHas(kProject + "/CHR" + two + ".TXT")) << line;
                        EXPECT_NE(std::stoi(two), n) << line;
                        EXPECT_TRUE(fixed.insert(std::stoi(two)).second)
                            << line << " names an opponent twice";
                    }
                }
        }
        EXPECT_TRUE(c.victory.size() >= 3 && c.victory.size() <= 15);
        for (const std::string& v : c.victory) {
            EXPECT_EQ(Split(v, ",").size(), 2u) << v;
        }
        EXPECT_TRUE(!c.description.empty() && c.description.size() <= 5);
        EXPECT_TRUE(DemoHas(kProject + "/CH" + P(n) + ".BMP") &&
                    DemoHas(kProject + "/CH" + P(n) + "M.BMP"));
    }
}

TEST(MkdemoTexts, MessageFilesHoldThreeLinesForEveryOpponent) {
    for (const Character& c : Roster()) {
        TextReader in(DemoProject("MSG" + P(c.no) + ".TXT"));
        std::vector<std::string> fields;
        while (!in.Eof()) fields.push_back(in.ReadField());
        ASSERT_EQ(fields.size(), 3 * Roster().size()) << c.name;
        for (const std::string& f : fields) {
            EXPECT_FALSE(f.empty()) << c.name;
            // Printed in the after-battle window, 320 wide at text size 12.
            EXPECT_TRUE(FitsWindow(f, 12, 320)) << c.name << ": \"" << f << "\" is cut off";
        }
        // The message to a beaten opponent names that opponent.
        if (c.no != 1) {
            EXPECT_NE((fields[3] + fields[4] + fields[5]).find(Roster()[1].name), std::string::npos)
                << c.name;
        }
    }
}

// Which lines a winner says are picked by the pair of numbers: every one of a fighter's
// lines must fit the after-battle window whoever it names, so that a changed roster or
// pick cannot bring out a line that is cut off.
TEST(MkdemoTexts, EveryWinMessageFitsItsWindowWithEveryName) {
    for (const Character& c : Roster()) {
        const Speech& sp = SpeechOf(c.personality);
        std::vector<std::string> all(sp.victory.begin(), sp.victory.end());
        all.insert(all.end(), sp.mirrorMsg.begin(), sp.mirrorMsg.end());
        for (const std::string& line : all)
            EXPECT_TRUE(FitsWindow(line, 12, 320)) << c.name << ": \"" << line << "\" is cut off";
        // A remark may take two lines; then the message has no third.
        for (const std::string& remark : sp.styleRemark)
            for (const Character& o : Roster()) {
                std::vector<std::string> lines = Wrap(Fill(remark, o.name), WindowColumns(320, 12));
                EXPECT_LE(lines.size(), 2u) << c.name << ": " << Fill(remark, o.name);
                for (const std::string& line : lines)
                    EXPECT_TRUE(FitsWindow(line, 12, 320)) << c.name << ": \"" << line << "\"";
            }
    }
}

// A winner has several messages, and each speaks of the beaten opponent's way of fighting:
// two opponents of different styles never hear the same remark, the robot is spoken to as
// a machine, and no two of a fighter's messages to the whole roster are all alike.
TEST(MkdemoTexts, WinMessagesSuitTheirOpponent) {
    for (const Character& c : Roster()) {
        const Speech& sp = SpeechOf(c.personality);
        std::set<std::string> distinct;
        for (const Character& o : Roster()) {
            std::array<std::string, 3> m = WinMessage(c, o);
            distinct.insert(m[0] + m[1] + m[2]);
            if (o.no == c.no) continue;
            EXPECT_EQ(m[1], Fill(sp.styleRemark[size_t(o.style)], o.name)) << c.name;
            EXPECT_NE(m[1].find(o.name), std::string::npos) << c.name << " to " << o.name;
            EXPECT_NE(m[0], m[2]) << c.name << " to " << o.name;
        }
        EXPECT_GE(distinct.size(), 10u) << c.name;
        std::set<std::string> remarks(sp.styleRemark.begin(), sp.styleRemark.end());
        EXPECT_EQ(remarks.size(), sp.styleRemark.size()) << c.name;
    }
    // The message file holds them: ゴンザ to the robot ギアボ and to the brawler ガルム.
    auto message = [](int winner, int loser) {
        TextReader in(DemoProject("MSG" + P(winner) + ".TXT"));
        std::string m;
        for (int i = 0; i < 3 * loser + 3; ++i) {
            std::string f = in.ReadField();
            if (i >= 3 * loser) m += f;
        }
        return m;
    };
    EXPECT_NE(message(3, 7), message(3, 17));
    EXPECT_EQ(message(3, 7).find("肉"), std::string::npos);
}

// The generator refuses a message it cannot show whole rather than write it cut off.
TEST(MkdemoTexts, GeneratorRefusesAMessageTooLongForItsWindow) {
    const double columns = WindowColumns(320, 12);
    EXPECT_EQ(FitWindow({"勝った！", "また 来いよ。"}, columns, 3),
              (std::vector<std::string>{"勝った！", "また 来いよ。", ""}));
    const std::string wide = "シャルロットの 打つ 速さ、ちゃんと おぼえておくよ。";
    EXPECT_EQ(FitWindow({wide}, columns, 3).size(), 3u);
    EXPECT_THROW(FitWindow({wide, "つぎも 負けないからな！", "またな！"}, columns, 3),
                 std::runtime_error);
    EXPECT_THROW(FitWindow({"ああああああああああああああああああああああ"}, columns, 3),
                 std::runtime_error);
}

TEST(MkdemoTexts, BattleScriptsDefineSixCommandsCoveringEveryLevel) {
    for (const Character& c : Roster()) {
        std::string rel = kProject + "/SCR" + P(c.no) + ".TXT";
        Script s = Check(rel);
        EXPECT_TRUE(s.errors.empty()) << rel << ": " << (s.errors.empty() ? "" : s.errors[0]);
        std::vector<const Statement*> commands;
        for (const Statement& st : s.statements)
            if (st.keyword == "command") commands.push_back(&st);
        ASSERT_EQ(commands.size(), 6u) << rel;
        // Levels are an ability (0..9) plus the combo (-1 and up); the first five
        // commands are the ones chosen by level.
        for (int level = -1; level <= 30; ++level) {
            bool covered = false;
            for (size_t i = 0; i < 5; ++i)
                covered |= commands[i]->Num(1) <= level && level <= commands[i]->Num(2);
            EXPECT_TRUE(covered) << rel << ": level " << level;
        }
        std::set<int> patterns;
        CheckReferences(s, patterns, rel);
        CheckLabelNumbers(s, rel);
        CheckMessageWidths(s, rel);
        for (const char* k : {"chrput", "gput", "wave", "flash", "miriwait"}) {
            EXPECT_TRUE(Uses(s, k)) << rel << " uses no " << k;
        }
        // Each command's animation ends before the next label starts.
        int ends = 0;
        for (const Statement& st : s.statements) ends += st.keyword == "end";
        EXPECT_EQ(ends, s.labels) << rel;
    }
}

TEST(MkdemoTexts, DemoScriptsTalkBeforeEveryOpponent) {
    for (const Character& c : Roster()) {
        std::string rel = kProject + "/DEMO" + P(c.no) + ".TXT";
        Script s = Check(rel);
        EXPECT_TRUE(s.errors.empty()) << rel << ": " << (s.errors.empty() ? "" : s.errors[0]);
        std::set<int> opponents;
        for (const Statement& st : s.statements)
            if (st.keyword == "chrdemo") opponents.insert(st.Num(0));
        EXPECT_EQ(opponents.size(), Roster().size()) << rel;
        EXPECT_TRUE(Uses(s, "chrmsgbox") && Uses(s, "chrmsg")) << rel;
        std::set<int> patterns;
        CheckReferences(s, patterns, rel);
        CheckLabelNumbers(s, rel);
        CheckMessageWidths(s, rel);
    }
}

TEST(MkdemoTexts, StoriesUsePicturesChoicesFlagsAndABattle) {
    for (int n : {1, 4}) {
        std::string rel = kProject + "/STORY" + P(n) + ".TXT";
        Script s = Check(rel);
        EXPECT_TRUE(s.errors.empty()) << rel << ": " << (s.errors.empty() ? "" : s.errors[0]);
        for (const char* k : {"gload", "advchrset", "advmsgbox", "msg", "select", "flg"}) {
            EXPECT_TRUE(Uses(s, k)) << rel << " uses no " << k;
        }
        std::set<int> patterns;
        CheckReferences(s, patterns, rel);
        CheckLabelNumbers(s, rel);
        CheckMessageWidths(s, rel);
        // The course starts a story at label 1: the file opens with it, and the scene's
        // set-up (screen, then background and characters) follows at once.
        ASSERT_GE(s.statements.size(), 2u) << rel;
        EXPECT_EQ(s.statements[0].keyword, "no") << rel << " runs nothing before label 1";
        EXPECT_TRUE(s.statements[1].keyword == "ginit" || s.statements[1].keyword == "gload")
            << rel << ": label 1 starts with " << s.statements[1].line;
        for (const Statement& st : s.statements)
            if (st.keyword == "load") {
                std::string other = kProject + "/STORY" + P(st.Num(0)) + ".TXT";
                ASSERT_TRUE(DemoHas(other)) << st.line;
                EXPECT_TRUE(st.Num(1) >= 1 && st.Num(1) <= Check(other).labels) << st.line;
            }
        for (const Statement& st : s.statements)
            if (st.keyword == "battle") {
                EXPECT_TRUE(DemoHas(kProject + "/CHR" + P(st.Num(3) % 100) + ".TXT")) << st.line;
                EXPECT_TRUE(DemoHas(kProject + "/CHR" + P(st.Num(6) % 100) + ".TXT")) << st.line;
            }
    }
    EXPECT_TRUE(Uses(Check(kProject + "/STORY04.TXT"), "battle"));
    EXPECT_TRUE(Uses(Check(kProject + "/STORY04.TXT"), "chkflg"));
}

namespace {
// The roster's names that a text speaks of. A name counts only where it stands as a word
// of its own, not inside a longer katakana word ("カイ" in "カイザー", "リン" in "リング").
std::set<int> NamesIn(const std::string& utf8) {
    std::u32string text = ToU32(utf8);
    auto isKatakana = [](char32_t c) { return (c >= U'ァ' && c <= U'ヺ') || c == U'ー'; };
    std::set<int> named;
    for (const Character& c : Roster()) {
        std::u32string name = ToU32(c.name);
        for (size_t at = text.find(name); at != std::u32string::npos;
             at = text.find(name, at + 1)) {
            size_t end = at + name.size();
            if ((at == 0 || !isKatakana(text[at - 1])) &&
                (end >= text.size() || !isKatakana(text[end])))
                named.insert(c.no);
        }
    }
    return named;
}
} // namespace

// A story is played before its stage; it speaks of the final's champion, whom every course
// must then fight there, and of the fighters of its own story battle. None of them may be
// met anywhere else: no course fixes them at another stage, and no random draw picks them.
TEST(MkdemoTexts, EveryCourseFightsTheOpponentsItsStoriesSpeakOf) {
    // The scenario table: who is usable, so who can be chosen and drawn.
    std::set<int> usable;
    for (const std::string& line : DemoLines(kProject + "/MAKEDATA.TXT")) {
        if (line.rfind("chruse,", 0) == 0)
            for (int c = 0; c < std::stoi(line.substr(7)); ++c) usable.insert(c);
        if (line.rfind("chron,", 0) == 0 && line.back() == '0')
            usable.erase(std::stoi(line.substr(6)));
    }
    ASSERT_GE(usable.size(), 20u);
    std::map<int, std::set<int>> named, fought; // by story number
    for (int n : {1, 4}) {
        std::string rel = kProject + "/STORY" + P(n) + ".TXT";
        std::string all;
        for (const std::string& line : DemoLines(rel)) all += line + "\n";
        named[n] = NamesIn(all);
        for (const Statement& st : Check(rel).statements)
            if (st.keyword == "battle") fought[n].insert({st.Num(3) % 100, st.Num(6) % 100});
    }
    // The final's story shows its opponent; the opening names whom the final brings.
    std::set<int> finalists;
    for (int player : usable) {
        ChrFile f = ReadChr(player);
        ASSERT_EQ(f.course.size(), 12u) << player;
        for (const std::string& line : f.course) {
            std::string stages = line.substr(line.find(',') + 1);
            std::string last = stages.substr(18, 2);
            ASSERT_NE(last, "??") << player << ": " << line;
            int opponent = std::stoi(last);
            finalists.insert(opponent);
            EXPECT_TRUE(named[4].count(opponent)) << player << ": " << line;
            EXPECT_TRUE(named[1].count(opponent)) << player << ": " << line;
            for (int stage = 1; stage <= 3; ++stage) {
                std::string at = stages.substr(size_t(stage - 1) * 6, 2);
                if (at == "??") continue;
                int o = std::stoi(at);
                for (int n : {1, 4})
                    EXPECT_FALSE(named[n].count(o))
                        << player << ": stage " << stage << " fights " << o << ", whom story " << n
                        << " keeps for later";
            }
        }
    }
    EXPECT_EQ(finalists.size(), 1u);
    std::set<int> inStoryBattles;
    for (const auto& [n, sides] : fought) inStoryBattles.insert(sides.begin(), sides.end());
    for (int n : {1, 4})
        for (int c : named[n]) {
            EXPECT_FALSE(usable.count(c)) << "story " << n << " speaks of " << c
                                          << ", whom a course can draw or a player choose";
            EXPECT_TRUE(finalists.count(c) || inStoryBattles.count(c))
                << "story " << n << " speaks of " << c << ", who is fought nowhere";
        }
}

TEST(MkdemoTexts, EndingsUseEveryCommandAndFitTheScreen) {
    const std::set<std::string> all = {"CLS", "MSG", "MSGEX", "WAIT", "PIC", "LOGO", "MOVE"};
    for (const Character& c : Roster()) {
        std::string rel = kProject + "/END" + P(c.no) + ".TXT";
        QImage sheet = DemoImage(kProject + "/END" + P(c.no) + ".BMP");
        std::set<std::string> used;
        int line = 0;
        for (const std::string& raw : DemoLines(rel)) {
            std::string l = Trim(raw);
            if (l.empty()) continue;
            size_t sp = l.find(' ');
            std::string cmd = l.substr(0, sp),
                        arg = sp == std::string::npos ? "" : l.substr(sp + 1);
            EXPECT_TRUE(all.count(cmd)) << rel << ": " << raw;
            used.insert(cmd);
            if (cmd == "CLS") line = 0;
            if (cmd == "MOVE") line = std::stoi(arg);
            if (cmd == "LOGO") line += 3;
            if (cmd == "MSG" || cmd == "MSGEX") {
                ++line;
                std::vector<std::string> f = Split(arg, ",");
                EXPECT_LE(f.size(), 2u) << rel << ": " << raw;
                double width = cmd == "MSG" ? (582 - 60) / 20.0 : 582 / 20.0;
                EXPECT_LE(DisplayWidth(f[0]), width) << rel << ": " << raw;
                int y = cmd == "MSG" ? 220 + 30 * line : 50 + 35 * line;
                EXPECT_LE(y + 20, 413) << rel << ": " << raw << " falls off the screen";
            }
            if (cmd == "PIC") {
                int n = std::stoi(arg);
                EXPECT_LE((n % 2 ? 400 : 0) + 400, sheet.width()) << rel << ": " << raw;
                EXPECT_LE((n / 2) * 200 + 200, sheet.height()) << rel << ": " << raw;
            }
        }
        EXPECT_EQ(used, all) << rel;
    }
    std::vector<std::string> staff = DemoLines(kProject + "/STAFF.TXT");
    EXPECT_GT(staff.size(), 10u);
}

TEST(MkdemoTexts, ManualIsAJapanesePageAboutPlaying) {
    std::string html = DemoBytes(kProject + "/man.html");
    EXPECT_NE(html.find("<meta charset=\"UTF-8\">"), std::string::npos);
    for (const char* topic : {"ローマ字", "オプション", "難易度", "Enter", "Esc", "F10", "コンボ",
                              "ブロック", "HOKANTOOL", "</html>"})
        EXPECT_NE(html.find(topic), std::string::npos) << topic;
}
