// Kana input: keys read by their place on the keyboard, through the real window into the real
// entry box; the key guide; the statistics' rules; the setting and the checker.
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modSTATS.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/ConfigScope.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/ProgramRun.h"
#include "tests/TempDir.h"
#include "tests/game/BattleWindow.h"
#include "tests/game/InputScript.h"
#include "tests/game/MainWindow.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The JIS kana layout as printed on the keys, row by row: the place of each key, its kana
// and its kana with Shift; and what a US and a JP system layout type with the key (the entry
// must not care).
struct KeyRow {
    std::vector<int> pos;
    std::u32string kana, shifted;
    std::string us, jp;
};
const KeyRow ROWS[] = {
    {{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 124},
     U"ぬふあうえおやゆよわほへー",
     U"ぬふぁぅぇぉゃゅょをほへー",
     "1234567890-=\0",
     "1234567890-^\\"},
    {{16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
     U"たていすかんなにらせ゛゜",
     U"たてぃすかんなにらせ゛「",
     "qwertyuiop[]",
     "qwertyuiop@["},
    {{30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43},
     U"ちとしはきくまのりれけむ",
     U"ちとしはきくまのりれけ」",
     "asdfghjkl;'\\",
     "asdfghjkl;:]"},
    {{44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 89},
     U"つさそひこみもねるめろ",
     U"っさそひこみも、。・ろ",
     "zxcvbnm,./\0",
     "zxcvbnm,./\\"},
    {{41}, U"ー", U"ろ", "`", "\0"}, // the stand-in for the yen and RO keys
};

class KanaEntry : public GameTest {
  protected:
    ConfigScope config; // F4 keeps the way of typing in keyduel.ini: a folder of the test's own
    tFrmMAIN* m = nullptr;
    NoMessageBoxes noBoxes;

    void SetUp() override {
        m = &ShownMainWindow();
        m->fraTYPES->SetVisible(true);
        TYPE_BATTLE_Reset();
        modSTATS_Reset();
        modKANAINPUT_Reset();
        gnInputMethod = INPUT_KANA;
        gnSubMode = SUBMODE_1P;
        // A list of five words, one a level, for the exchange to draw from.
        gtWord.ReDim(1, 5);
        for (int i = 1; i <= 5; ++i) gtWord(i) = {"あ", 0.2f};
        gnWordCount = 5;
        gnWordPerLevel = 1;
        for (int s = 0; s <= 1; ++s)
            for (int k = 0; k <= 2; ++k) gnSlotAbl(s, k) = 2;
        gnTurn = 1;
        InitExchange();
        words("あ", "い");
    }
    void TearDown() override {
        m->txtINPUT(0).SetText("");
        m->txtINPUT(0).SetLocked(false);
        m->fraTYPES->SetVisible(false);
        TYPE_BATTLE_Reset();
        modKANAINPUT_Reset();
        gnSubMode = 0;
    }
    // Both sides' words, the exchange open and the person's entry empty.
    void words(const std::string& own, const std::string& other) {
        StatsExchangeStart();
        ShowWord(0, own);
        ShowWord(1, other);
        m->txtINPUT(0).SetText("");
        m->txtINPUT(0).SetLocked(gnSubMode == MODE_DEMO); // as a new exchange leaves it
        m->txtINPUT(0).SetFocus();
    }
    // A key pressed and let go as a system layout gives it: the text is what the layout
    // would type, which the kana entry must ignore.
    void key(int pos, bool shift = false, const std::string& text = "") {
        SendHostKeyAt(m->form, pos, "", text, true, shift);
        SendHostKeyAt(m->form, pos, "", text, false, shift);
    }
    void backspace() {
        SendHostKeyAt(m->form, POS_BACKSPACE, "Backspace", "\b", true);
        SendHostKeyAt(m->form, POS_BACKSPACE, "Backspace", "\b", false);
    }
    void typeWord(const std::string& word) {
        std::vector<tKanaStroke> keys;
        ASSERT_TRUE(KanaStrokes(word, keys)) << word;
        for (const tKanaStroke& k : keys) key(k.nPos, k.bShift, "x");
    }
    std::string entry() { return m->txtINPUT(0).Text(); }
};

TEST_F(KanaEntry, EveryKeyOfTheLayoutTypesItsKanaUnderEitherSystemLayout) {
    for (const KeyRow& row : ROWS)
        for (size_t i = 0; i < row.pos.size(); ++i)
            for (bool shift : {false, true})
                for (const std::string& layout : {row.us, row.jp}) {
                    m->txtINPUT(0).SetText("");
                    std::string text = layout[i] ? std::string(1, layout[i]) : "";
                    key(row.pos[i], shift, text);
                    char32_t want = shift ? row.shifted[i] : row.kana[i];
                    EXPECT_EQ(entry(), FromU32(std::u32string(1, want)))
                        << "key " << row.pos[i] << (shift ? " with Shift" : "") << " text '" << text
                        << "'";
                }
    // Keys that type no kana (Space, keys of the keypad) type nothing.
    m->txtINPUT(0).SetText("");
    for (int pos : {57, 71, 79, 55}) key(pos, false, "7");
    EXPECT_EQ(entry(), "");
    // Nor does a kana key pressed with Ctrl: that is a command (Ctrl+V pastes nothing either).
    for (int pos : {20, 47}) {
        SendHostKeyAt(m->form, pos, "", "", true, false, false, true);
        SendHostKeyAt(m->form, pos, "", "", false, false, false, true);
    }
    EXPECT_EQ(entry(), "");
}

TEST_F(KanaEntry, MarksVoiceTheKanaBeforeAndBackspaceTakesTheMarkFirst) {
    struct Case {
        std::string word; // typed key by key: the base kana, then its mark
        std::string afterOneBackspace;
    } cases[] = {
        {"が", "か"}, {"ぎ", "き"}, {"ぐ", "く"}, {"げ", "け"}, {"ご", "こ"}, {"ざ", "さ"},
        {"じ", "し"}, {"ず", "す"}, {"ぜ", "せ"}, {"ぞ", "そ"}, {"だ", "た"}, {"ぢ", "ち"},
        {"づ", "つ"}, {"で", "て"}, {"ど", "と"}, {"ば", "は"}, {"び", "ひ"}, {"ぶ", "ふ"},
        {"べ", "へ"}, {"ぼ", "ほ"}, {"ぱ", "は"}, {"ぴ", "ひ"}, {"ぷ", "ふ"}, {"ぺ", "へ"},
        {"ぽ", "ほ"}, {"ゔ", "う"}, {"ガ", "カ"}, {"ヴ", "ウ"}, {"パ", "ハ"},
    };
    for (const Case& c : cases) {
        words(c.word, "ん");
        typeWord(c.word);
        EXPECT_EQ(entry(), c.word);
        backspace();
        EXPECT_EQ(entry(), c.afterOneBackspace) << c.word;
        backspace();
        EXPECT_EQ(entry(), "") << c.word;
    }
    // A mark that voices nothing stands as itself; ゜ does not voice か.
    words("あ", "い");
    key(4);
    key(26);
    EXPECT_EQ(entry(), "あ゛");
    m->txtINPUT(0).SetText("");
    key(20);
    key(27);
    EXPECT_EQ(entry(), "か゜");
    backspace();
    EXPECT_EQ(entry(), "か");
}

TEST_F(KanaEntry, WordsOfEveryKindComeOutInTheirScript) {
    for (const std::string w : {"がっこう", "チョコレートパフェ", "ヴァイオリン", "しんかんせん",
                                "ミッキー・マウス", "「ぽん」、ぺん。", "ろうそく", "をかし"}) {
        words(w, "ん");
        typeWord(w);
        EXPECT_EQ(entry(), w);
    }
}

TEST_F(KanaEntry, WrongKeyCountsOnceAndShiftHeldAcrossKeysIsNoMiss) {
    words("ぁぃっが", "ん");
    gnKeyCode = 0;
    // Shift held over three kana, its key-down repeating between them, as a system does.
    SendHostKeyAt(m->form, POS_SHIFT, "Shift", "", true, true);
    key(4, true);
    SendHostKeyAt(m->form, POS_SHIFT, "Shift", "", true, true, true);
    key(18, true);
    SendHostKeyAt(m->form, POS_SHIFT, "Shift", "", true, true, true);
    key(44, true);
    SendHostKeyAt(m->form, POS_SHIFT, "Shift", "", false, false);
    EXPECT_EQ(entry(), "ぁぃっ");
    EXPECT_EQ(gtStatsExchange.nCorrect, 3);
    EXPECT_EQ(gtStatsExchange.nMissed, 0);
    // か is on the way to が; one wrong key is one miss, named by the kana it left.
    key(20);
    EXPECT_EQ(gtStatsExchange.nMissed, 0);
    key(27); // ゜ on か: the entry no longer spells the word
    EXPECT_EQ(entry(), "ぁぃっか゜");
    EXPECT_EQ(gtStatsExchange.nMissed, 1);
    EXPECT_EQ(gtStatsExchange.tMissedKana["が"], 1);
    backspace();
    EXPECT_EQ(gtStatsExchange.nBackspace, 1);
    key(26);
    EXPECT_EQ(entry(), "ぁぃっが");
    EXPECT_EQ(gtStatsExchange.nCorrect, 5);
    EXPECT_EQ(gtStatsExchange.nMissed, 1);
}

TEST_F(KanaEntry, GuideNamesTheNextKey) {
    struct Case {
        std::string word, entry, guide;
    } cases[] = {
        {"がっこう", "", "T"},
        {"がっこう", "か", "@ (US [)"},
        {"がっこう", "が", "Shift+Z"},
        {"ケーキ", "ケ", "¥ (US `)"},
        {"ろば", "", "\\ (US Shift+`)"},
        {"へや", "", "^ (US =)"},
        {"けむ", "け", "] (US \\)"},
        {"ぁ", "", "Shift+3"},
        {"がっこう", "がっこう", ""}, // complete
        {"がっこう", "き", ""},       // strayed
        {"雨つぶ", "", ""},           // the layout has no key for it
    };
    for (const Case& c : cases) EXPECT_EQ(KanaKeyGuide(c.word, c.entry), c.guide) << c.word;
    // On screen, under the entry box, where the romaji guide is in romaji mode.
    words("がっこう", "ん");
    EXPECT_EQ(m->lblGUIDE->Caption(), "T");
    EXPECT_TRUE(m->lblGUIDE->Visible());
    typeWord("が");
    EXPECT_EQ(m->lblGUIDE->Caption(), "Shift+Z");
    gnInputMethod = INPUT_ROMAJI;
    InputMethodChanged();
    EXPECT_EQ(m->lblGUIDE->Caption(), "kkou");
}

TEST_F(KanaEntry, EveryDemoWordTypedByItsKeysGivesTheWordAndWins) {
    ASSERT_TRUE(DemoFolderWritten());
    int files = 0, typed = 0;
    for (const auto& f : fs::directory_iterator(fs::path(KEYDUEL_DEMO_DIR) / "TEXT")) {
        TextReader in(f.path().string());
        in.ReadField(); // the title
        ++files;
        while (!in.Eof()) {
            std::string word = in.ReadField();
            in.ReadField();
            words(word, "ん");
            typeWord(word);
            EXPECT_EQ(entry(), word) << f.path();
            SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", true);
            EXPECT_EQ(PollTyping(), 1) << word;
            EXPECT_EQ(gnLRFLG, 0) << word;
            SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", false);
            ++typed;
        }
    }
    EXPECT_GE(files, 5);
    EXPECT_GE(typed, 250);
}

TEST_F(KanaEntry, BlockAndMissFollowTheRomajiRules) {
    gfComSpeed = 100; // the computer does not finish
    words("すし", "のり");
    typeWord("のり");
    SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", true);
    EXPECT_EQ(PollTyping(), 1);
    EXPECT_EQ(gnLRFLG, 2); // the other's word blocks
    SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", false);
    words("すし", "のり");
    typeWord("す");
    SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", true);
    EXPECT_EQ(PollTyping(), 0); // a miss: a new word, the entry emptied
    EXPECT_EQ(entry(), "");
    EXPECT_EQ(gtStatsExchange.nMissed, 1); // the Enter on an unfinished word
    SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", false);
}

TEST_F(KanaEntry, F4SwitchesTheWayOfTypingKeepsItAndSaysSo) {
    modKANAINPUT_Reset();
    EXPECT_EQ(InputMethod(), INPUT_ROMAJI); // nothing in keyduel.ini yet
    SendHostKey(m->form, "F4", true);
    SendHostKey(m->form, "F4", true, false, true); // the system's repeat: no second switch
    SendHostKey(m->form, "F4", false);
    EXPECT_EQ(InputMethod(), INPUT_KANA);
    EXPECT_EQ(GetExtraSetting("Input", "Method"), "kana");
    EXPECT_TRUE(m->lblNOTICE->Visible());
    EXPECT_EQ(m->lblNOTICE->Caption(), "入力方式: かな（F4 で切り替え）");
    // The kana entry takes the keys now; F4 again gives them back to the romaji entry.
    words("か", "い");
    key(20, false, "t");
    EXPECT_EQ(entry(), "か");
    SendHostKey(m->form, "F4", true);
    SendHostKey(m->form, "F4", false);
    EXPECT_EQ(GetExtraSetting("Input", "Method"), "romaji");
    EXPECT_EQ(m->lblNOTICE->Caption(), "入力方式: ローマ字（F4 で切り替え）");
    words("か", "い");
    SendHostKey(m->form, "K", true);
    SendHostKey(m->form, "K", false);
    SendHostKey(m->form, "A", true);
    SendHostKey(m->form, "A", false);
    EXPECT_EQ(entry(), "か");
    // A value that is not known reads as romaji; --input's choice becomes the setting.
    SaveExtraSetting("Input", "Method", "qwerty");
    modKANAINPUT_Reset();
    EXPECT_EQ(InputMethod(), INPUT_ROMAJI);
    gnInputMethodArg = INPUT_KANA;
    ApplyInputMethodArg();
    modKANAINPUT_Reset();
    EXPECT_EQ(InputMethod(), INPUT_KANA);
}

TEST(KanaCommandLine, InputTakesKanaOrRomajiAndRefusesTheRest) {
    ProgramRun help = RunKeyduel("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--input kana|romaji"), std::string::npos) << help.out;
    for (const char* bad : {"--input", "--input qwerty", "--input KANA --version"}) {
        ProgramRun r = RunKeyduel(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out.rfind("Usage: keyduel", 0), 0u) << bad << ": " << r.out;
    }
    EXPECT_EQ(RunKeyduel("--input kana --version").status, 0);
    EXPECT_EQ(RunKeyduel("--input romaji --version").status, 0);
}

TEST(KanaCheck, WordsTheKanaLayoutCannotTypeAreReported) {
    ASSERT_TRUE(DemoFolderWritten());
    TempDir dir;
    fs::copy(KEYDUEL_DEMO_DIR, dir.path, fs::copy_options::recursive);
    // Two words romaji types and the kana layout does not: ゐ (wyi), full-width letters.
    std::string text = Utf8FromCp932(dir.read("TEXT/TABEMONO.TXT"));
    std::vector<std::string> lines; // where the two words stand, "TEXT/TABEMONO.TXT:n:"
    for (auto [from, to] : {std::pair{"すし,", "ゐど,"}, std::pair{"もち,", "ＡＢ,"}}) {
        size_t at = text.find(from);
        text.replace(at, std::string(from).size(), to);
        long line = 1 + std::count(text.begin(), text.begin() + long(at), '\n');
        lines.push_back("TEXT/TABEMONO.TXT:" + std::to_string(line) + ":");
    }
    dir.write("TEXT/TABEMONO.TXT", Cp932FromUtf8(text));
    ProgramRun r = RunKeyduel("--check '" + dir.str() + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(
        r.out.find(lines[0] + " error: word \"ゐど\" cannot be typed with the kana entry: ゐ"),
        std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find(lines[1] + " error: word \"ＡＢ\" cannot be typed with the kana entry: ＡＢ"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("romaji entry"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": 2 errors, 0 warnings"), std::string::npos) << r.out;
}

} // namespace

// The kana entry takes its keys before the box does, so it must keep the box's lock: no key
// reaches a decided exchange's entry, nor the idle demo's.
TEST_F(KanaEntry, ALockedEntryTakesNoKana) {
    gfComSpeed = 100; // the computer does not finish
    words("すし", "のり");
    typeWord("すし");
    SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", true);
    EXPECT_EQ(PollTyping(), 1);
    SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", false);
    typeWord("のり");
    EXPECT_EQ(entry(), "すし");
    gnSubMode = MODE_DEMO;
    InitExchange();
    words("すし", "のり");
    typeWord("す");
    EXPECT_EQ(entry(), "");
}
