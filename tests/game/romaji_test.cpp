// The romaji entry as a player meets it: every rule of the table and whole words typed with
// real key events into the real entry box, the composition's edge cases, the guide, and
// every demo word in the spellings players use.
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modKANA.h"
#include "game/typing/modROMAJI.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/MainWindow.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string katakana(const std::string& s) {
    std::u32string u = ToU32(s);
    for (char32_t& c : u) c = ToKatakana(c);
    return FromU32(u);
}

// The person's side of an exchange in the real window: words set as the set-up sets them,
// keys sent to the window as the keyboard sends them.
class RomajiEntry : public GameTest {
  protected:
    TempDir dir;
    tFrmMAIN* m = nullptr;

    void SetUp() override {
        m = &ShownMainWindow();
        m->fraTYPES->SetVisible(true);
        TYPE_BATTLE_Reset();
        modCOMMON_Reset();
        gsDataPath = dir.str();
        dir.write("TEXT/WORDS.TXT", "t\r\nw01,0.2\r\nw02,0.2\r\nw03,0.2\r\nw04,0.2\r\nw05,0.2\r\n");
        GetTextList();
        LoadWordFile();
        gnTurn = 1;
        for (int s = 0; s <= 1; ++s) {
            for (int k = 0; k <= 2; ++k) gnSlotAbl(s, k) = 2;
        }
        InitExchange();
        gfComSpeed = 1000; // the computer waits
    }
    void TearDown() override { m->fraTYPES->SetVisible(false); }
    // A fresh exchange with these words and an empty box.
    void words(const std::string& own, const std::string& other = "とおい") {
        InitExchange();
        gfComSpeed = 1000;
        ShowWord(0, own);
        ShowWord(1, other);
        m->txtINPUT(0).SetText("");
        m->txtINPUT(0).SetFocus();
    }
    static std::string keyName(char c) {
        switch (c) {
        case '\b': return "Backspace";
        case '\n': return "Return";
        default: return std::string(1, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        }
    }
    // Types the keys ('\b' Backspace) and returns the box's text.
    std::string type(const std::string& keys) {
        for (char c : keys) {
            SendHostKey(m->form, keyName(c), true);
            SendHostKey(m->form, keyName(c), false);
        }
        return m->txtINPUT(0).Text();
    }
    // Enter as the battle sees it: held while the exchange is polled.
    int16_t enter() {
        SendHostKey(m->form, "Return", true);
        gnLRFLG = -1;
        int16_t done = PollTyping();
        SendHostKey(m->form, "Return", false);
        return done == 1 ? gnLRFLG : -1;
    }
};

TEST(Kana, ScriptsAndKanaOnlyWords) {
    EXPECT_TRUE(IsKatakanaWord("ラーメン"));
    EXPECT_FALSE(IsKatakanaWord("らーめん"));
    EXPECT_TRUE(IsKanaOnly("チーズバーガー"));
    EXPECT_TRUE(IsKanaOnly("ヵゖゔヴ")); // small ka/ke and vu in both scripts
    EXPECT_FALSE(IsKanaOnly("食べもの"));
    EXPECT_FALSE(IsKanaOnly("ok"));
    EXPECT_FALSE(IsKanaOnly("ミッキー・マウス"));
    EXPECT_FALSE(IsKanaOnly(""));
    EXPECT_TRUE(SameKana(U'ヴ', U'ゔ'));
    EXPECT_FALSE(SameKana(U'ー', U'-'));
    EXPECT_EQ(KeyForSymbol(U'１'), U'1');
    EXPECT_EQ(KeyForSymbol(U'・'), U'/');
    EXPECT_EQ(KeyForSymbol(U'あ'), 0u);
}

TEST(RomajiTable, SortedOnceWithEveryDoubledConsonant) {
    const auto& t = RomajiTable();
    ASSERT_GT(t.size(), 300u);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].sRomaji, t[i].sRomaji);
    for (const tRomajiRule& r : t) {
        EXPECT_TRUE(IsKanaOnly(r.sKana)) << r.sRomaji;
        EXPECT_FALSE(IsKatakanaWord(r.sKana)) << r.sRomaji;
        if (!r.sNext.empty()) {
            EXPECT_EQ(r.sKana, "っ") << r.sRomaji;
        }
    }
    for (char c : std::string("bcdfghjklmpqrstvwxyz")) {
        auto it = std::find_if(t.begin(), t.end(), [&](const tRomajiRule& r) {
            return r.sRomaji == std::string(2, c);
        });
        ASSERT_NE(it, t.end()) << c;
        EXPECT_EQ(it->sNext, std::string(1, c));
    }
    auto nn =
        std::find_if(t.begin(), t.end(), [](const tRomajiRule& r) { return r.sRomaji == "nn"; });
    ASSERT_NE(nn, t.end());
    EXPECT_EQ(nn->sKana, "ん");
}

// Every rule, typed into the box while the word is its kana in either script.
TEST_F(RomajiEntry, EveryRuleOfTheTableTypesItsKana) {
    for (const tRomajiRule& r : RomajiTable()) {
        // A doubling rule leaves its consonant pending: a syllable finishes it.
        std::string keys = r.sRomaji, kana = r.sKana;
        if (!r.sNext.empty()) {
            keys += "a";
            kana += ComposeKana("", r.sNext + "a", "あ", "");
        }
        for (const std::string& word : {kana, katakana(kana)}) {
            words(word);
            EXPECT_EQ(type(keys), word) << r.sRomaji << " " << keys;
        }
    }
}

TEST_F(RomajiEntry, WholeWordsTypedAndConfirmed) {
    struct Case {
        const char* word;
        const char* keys;
    } cases[] = {
        {"クァルテット", "qarutetto"},
        {"クァルテット", "kwarutextuto"},
        {"ワンツー", "wantu-"},
        {"ワンツー", "wanntsu-"},
        {"こんにちは", "konnnichiha"},
        {"こんにちは", "kon'nitiha"},
        {"こんや", "kon'ya"},
        {"ほんや", "honnya"},
        {"ほんや", "hoxnya"},
        {"みかん", "mikan"}, // Enter finishes the n
        {"がっこう", "gakkou"},
        {"がっこう", "galtukou"},
        {"まっちゃ", "matcha"},
        {"まっちゃ", "maccha"},
        {"ざっし", "zassi"},
        {"ティラミス", "thiramisu"},
        {"ディズニー", "d'izuni-"},
        {"トゥナイト", "t'unaito"},
        {"トゥナイト", "twunaito"},
        {"デュエット", "dhuetto"},
        {"デュエット", "d'yuetto"},
        {"テューバ", "t'yu-ba"},
        {"ヴァイオリン", "vaiorin"},
        {"ウィンドウ", "uxindou"},
        {"ウォーター", "who-ta-"},
        {"ファイル", "fairu"},
        {"フュージョン", "fyu-jon"},
        {"ゐど", "wyido"},
        {"ゑびす", "wyebisu"},
        {"ヵゲツ", "xkagetsu"},
        {"ヶショ", "lkesho"},
        {"ヴョ", "vyo"},
        {"ゆきやまのロッジ", "yukiyamanorojji"},
        {"ミッキー・マウス", "mikki-/mausu"},
        {"3びきのこぶた", "3bikinokobuta"},
        {"ぜんぶで10こ", "zenbude10ko"},
        {"いえーい!", "ie-i!"},
        {"あ〜あ", "a~a"},
        // Backspace in the middle of pending letters.
        {"しょうぶ", "sy\bhoubu"},
        {"きょう", "kt\byou"},
        {"がっか", "gakk\bka"},
        {"なつ", "n\bnatu"},
        {"かんじ", "kann\bnji"},
        {"すし", "sus\bshi"},
    };
    for (const Case& c : cases) {
        words(c.word);
        type(c.keys);
        EXPECT_EQ(enter(), 0) << c.word << " " << c.keys << ": " << m->txtINPUT(0).Text();
    }
}

TEST_F(RomajiEntry, BlocksWhateverTheOwnWordIsWrittenIn) {
    struct Case {
        const char* own;
        const char* other;
        const char* keys;
        int16_t result;
    } cases[] = {
        {"apple", "すし", "sushi", 2},
        {"apple", "すし", "apple", 0},
        {"ラーメン", "カレー", "kare-", 2},
        {"すし", "No.1", "No.1", -1}, // only the lower-case letters can be sent here: "no.1"
        {"box", "fox", "fox", 2},     // no kana anywhere: taken as typed
    };
    for (const Case& c : cases) {
        words(c.own, c.other);
        type(c.keys);
        int16_t r = enter();
        if (c.result >= 0) {
            EXPECT_EQ(r, c.result) << c.own << " " << c.keys << ": " << m->txtINPUT(0).Text();
        }
    }
}

TEST(RomajiCompose, AsAnInputMethodComposes) {
    struct Case {
        const char* before;
        const char* keys;
        const char* own;
        const char* shown;
    } cases[] = {
        {"", "ky", "きょう", "ky"}, // still being typed
        {"", "kyou", "きょう", "きょう"},
        {"", "konnichiha", "こんにちは", "こんいちは"}, // nn is ん, as every IME has it
        {"", "kinyoubi", "きんようび", "きにょうび"},
        {"", "ran-", "ラーメン", "ランー"}, // n before "-" is ん
        {"", "ra-men", "ラーメン", "ラーメn"},
        {"", "ra-men\n", "ラーメン", "ラーメン"}, // Enter finishes it
        {"", "kan1", "かん1", "かん1"},
        {"", "nk", "んか", "んk"},
        {"", "kk", "っか", "っk"},
        {"", "www", "っっw", "っっw"},
        {"", "two", "トォ", "トォ"},
        {"", "kz", "か", "kz"}, // no rule begins "kz": the k stays, the z goes on
        {"", "kza", "か", "kざ"},
        {"", "SUSHI", "すし", "すし"}, // Caps Lock
        {"", "F1re-su", "Ｆ１レース", "Ｆ１レース"},
        {"", "Tshatsu", "Tシャツ", "Tシャツ"},
        {"", "tshatsu", "Tシャツ", "tシャツ"}, // case matters for a letter of the word
        {"", "12/25", "12/25", "12/25"},
        {"", "e-", "eスポーツ", "eー"}, // the word's e is taken as the letter
        {"", "esupo-tsu", "eスポーツ", "eスポーツ"},
        {"", "pokemongo", "ポケモンgo", "ポケモンgo"}, // the n before the word's g is ん
        {"すし", "\b\b", "すし", ""},
        {"すs", "\bi", "すし", "すい"},
        {"", "すし", "スシ", "スシ"}, // kana typed (pasted) keep their place
        {"", "pan", "すし", "ぱn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeKana(c.before, c.keys, c.own, "とおい"), c.shown)
            << c.keys << " " << c.own;
}

TEST(RomajiGuide, ShowsTheRestInTheSpellingBegun) {
    tRomajiPref none;
    tRomajiPref kunrei = {{"し", "si"}, {"ち", "ti"}};
    struct Case {
        const char* word;
        const char* entry;
        const tRomajiPref& pref;
        const char* guide;
    } cases[] = {
        {"しゃしん", "", none, "shashinn"},
        {"しゃしん", "s", none, "hashinn"},
        {"しゃしん", "sy", none, "ashinn"},
        {"しゃしん", "し", none, "xyashinn"}, // "si" typed: the small ya follows, no jump
        {"しゃしん", "しゃしn", none, "n"},
        {"しかし", "", kunrei, "sikasi"},
        {"しゃしん", "", kunrei, "syasinn"},
        {"ちゃ", "", kunrei, "tya"},
        {"かんじ", "かn", none, "ji"},
        {"かんな", "かn", none, "nna"},
        {"かんい", "か", none, "nni"},
        {"がっこう", "が", none, "kkou"},
        {"がっこう", "がx", none, "tukou"},
        {"まっちゃ", "ま", none, "ccha"},
        {"まっちゃ", "まt", none, "cha"},
        {"ワンツー", "ワn", none, "tsu-"},
        {"ディズニー", "", none, "dhizuni-"},
        {"ミッキー・マウス", "", none, "mikki-/mausu"},
        {"3びき", "", none, "3biki"},
        {"Ｆ１レース", "Ｆ", none, "1re-su"},
        {"すし", "すz", none, ""}, // strayed
        {"すし", "せ", none, ""},
        {"すし", "すし", none, ""}, // done
        {"apple", "", none, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RomajiGuide(c.word, c.entry, c.pref), c.guide)
            << c.word << " [" << c.entry << "]";
}

TEST(RomajiGuide, FollowsTheSpellingsThePersonUses) {
    tRomajiPref pref;
    std::string text = ComposeKana("", "si", "しかし", "", &pref);
    EXPECT_EQ(text, "し");
    EXPECT_EQ(RomajiGuide("しかし", text, pref), "kasi");
    text = ComposeKana(text, "kashi", "しかし", "", &pref);
    EXPECT_EQ(RomajiGuide("しゃしん", "", pref), "shashinn"); // went back to shi
    ComposeKana("", "kon'ya", "こんや", "", &pref);
    EXPECT_EQ(RomajiGuide("ほんだ", "", pref), "hon'da");
    ComposeKana("", "kanda", "かんだ", "", &pref);
    EXPECT_EQ(RomajiGuide("ほんだ", "", pref), "honda");
    ComposeKana("", "xtu", "っ", "", &pref);
    EXPECT_EQ(RomajiGuide("がっこう", "", pref), "gaxtukou");
}

TEST_F(RomajiEntry, GuideUnderTheBoxFollowsTheKeysAndF2HidesIt) {
    Label& guide = *m->lblGUIDE;
    if (gnRomajiGuide != VB_TRUE) ToggleRomajiGuide();
    words("チョコレート");
    EXPECT_TRUE(guide.Visible());
    EXPECT_EQ(guide.Caption(), "chokore-to");
    type("cyo");
    EXPECT_EQ(guide.Caption(), "kore-to");
    type("kore-to");
    EXPECT_FALSE(guide.Visible()); // nothing left to type

    words("アメリカンフットボール");
    EXPECT_EQ(guide.Caption(), "amerikanfuttobo-r\nu"); // two short lines
    // The choice goes to our own file; the settings file is left as it is.
    const std::string settings = WindowsFolder() + "/QUELVAVUZO2.TXT";
    const bool hadSettings = std::filesystem::exists(settings);
    const std::string before = ReadBytes(settings);
    SendHostKey(m->form, "F2", true);
    SendHostKey(m->form, "F2", false);
    EXPECT_FALSE(guide.Visible());
    EXPECT_EQ(GetExtraSetting("Romaji", "Guide"), "0");
    EXPECT_EQ(gsInputQue.substr(gsInputQue.size() - 3), "K71"); // still queued as a key
    InitExchange();                                             // read again from the file
    EXPECT_EQ(gnRomajiGuide, VB_FALSE);
    SendHostKey(m->form, "F2", true);
    SendHostKey(m->form, "F2", false);
    EXPECT_EQ(GetExtraSetting("Romaji", "Guide"), "1");
    EXPECT_EQ(std::filesystem::exists(settings), hadSettings);
    EXPECT_EQ(ReadBytes(settings), before);
    words("アメリカンフットボール");
    EXPECT_TRUE(guide.Visible());

    // Not for a word without kana, and gone once the exchange is decided.
    words("w01");
    EXPECT_FALSE(guide.Visible());
    words("すし", "w01");
    type("sushi");
    EXPECT_EQ(enter(), 0);
    m->txtINPUT(0).SetText("");
    EXPECT_FALSE(guide.Visible());
}

TEST_F(RomajiEntry, GuideCoversNothingInTheTypingFrame) {
    Label& g = *m->lblGUIDE;
    std::vector<Control*> others = {&m->lblEXNAME(0), &m->lblEXNAME(1),  &m->txtINPUT(0),
                                    &m->txtINPUT(1),  m->lblTITLE.get(), &m->lblNames(0),
                                    &m->lblNames(1)};
    for (int i = 0; i <= 5; ++i) others.push_back(&m->lblABL(i));
    for (Control* c : others) {
        bool apart = g.Left() + g.Width() <= c->Left() || c->Left() + c->Width() <= g.Left() ||
                     g.Top() + g.Height() <= c->Top() || c->Top() + c->Height() <= g.Top();
        EXPECT_TRUE(apart) << c->Left() << "," << c->Top();
    }
    EXPECT_LE(g.Top() + g.Height(), m->fraTYPES->Height() - 2);
}

struct DemoWords : GameTest {};

// Every word of every demo word file, typed through the box in the spelling the guide shows
// and confirmed; the guide at each key is the rest of that spelling. The common alternatives
// (kunrei-shiki, n' and x-forms) compose the same words.
TEST_F(DemoWords, EveryDemoWordCanBeTypedInTheCommonSpellings) {
    std::string demo = KEYDUEL_DEMO_DIR;
    ASSERT_TRUE(DemoFolderWritten());
    tFrmMAIN& m = ShownMainWindow();
    m.fraTYPES->SetVisible(true);
    NoMessageBoxes noBoxes;
    gsDataPath = demo;
    GetTextList();
    ASSERT_GT(gnTextCount, 0);
    const tRomajiPref kunrei = {{"し", "si"},    {"ち", "ti"},    {"つ", "tu"},    {"ふ", "hu"},
                                {"じ", "zi"},    {"しゃ", "sya"}, {"しゅ", "syu"}, {"しょ", "syo"},
                                {"ちゃ", "tya"}, {"ちゅ", "tyu"}, {"ちょ", "tyo"}, {"じゃ", "zya"},
                                {"じゅ", "zyu"}, {"じょ", "zyo"}};
    const tRomajiPref other = {{"ん", "n'"}, {"っ", "ltu"}, {"か", "ca"},     {"く", "cu"},
                               {"こ", "co"}, {"う", "wu"},  {"しゃ", "sixya"}};
    VbArray<std::string> files = gsTextFile;
    int words = 0;
    for (int f = 1; f <= files.UBound(); ++f) {
        gsTextFile.ReDim(1, 1);
        gsTextFile(1) = files(f);
        gnTextCount = 1;
        LoadWordFile();
        EXPECT_GE(gnWordCount, 100) << files(f);
        EXPECT_EQ(gnWordCount % 5, 0) << files(f); // every word in one of five levels
        EXPECT_EQ(gnWordPerLevel, gnWordCount / 5) << files(f);
        EXPECT_FALSE(gsWordTitle.empty()) << files(f);
        for (int i = 1; i <= gnWordCount; ++i) {
            const tWord& w = gtWord(i);
            EXPECT_GT(w.nTime, 0) << w.sWord;
            ++words;
            std::string romaji = KanaToRomaji(w.sWord);
            ShowWord(0, w.sWord);
            ShowWord(1, "");
            m.txtINPUT(0).SetText("");
            m.txtINPUT(0).SetFocus();
            for (size_t k = 0; k < romaji.size(); ++k) {
                EXPECT_EQ(RomajiGuide(w.sWord, m.txtINPUT(0).Text()), romaji.substr(k))
                    << w.sWord << " at " << k;
                std::string key(1, char(toupper(romaji[k])));
                SendHostKey(m.form, key, true);
                SendHostKey(m.form, key, false);
            }
            EXPECT_EQ(ComposeKana(m.txtINPUT(0).Text(), "\n", w.sWord, ""), w.sWord) << romaji;
            for (const tRomajiPref* pref : {&kunrei, &other}) {
                std::string alt = KanaToRomaji(w.sWord, *pref);
                EXPECT_EQ(ComposeKana("", alt + "\n", w.sWord, ""), w.sWord) << alt;
            }
        }
    }
    EXPECT_GE(words, 2000);
    m.fraTYPES->SetVisible(false);
}

} // namespace

// Once the exchange is decided the entry takes no keys: typed while the attack plays, they
// neither add to the finished entry nor wait in it. The next exchange starts empty, its guide
// whole, whatever the box held before its word was shown.
TEST_F(RomajiEntry, KeysBetweenExchangesReachNoEntry) {
    if (gnRomajiGuide != VB_TRUE) ToggleRomajiGuide();
    words("ショートケーキ", "いぬ");
    type("sho-toke-ki");
    EXPECT_EQ(enter(), 0);
    EXPECT_EQ(type("inu"), "ショートケーキ");
    EXPECT_EQ(type("to"), "ショートケーキ");
    m->txtINPUT(0).SetText("と"); // what the box may hold when the next exchange begins
    InitExchange();
    ShowWord(0, "ケーキ");
    EXPECT_EQ(m->txtINPUT(0).Text(), "");
    EXPECT_EQ(gsEntryText, "");
    EXPECT_TRUE(m->lblGUIDE->Visible());
    EXPECT_EQ(m->lblGUIDE->Caption(), "ke-ki");
    EXPECT_EQ(type("ke-ki"), "ケーキ");
}

// In the idle demo the person is not playing: letters typed reach no entry.
TEST_F(RomajiEntry, TheIdleDemosEntryTakesNoKeys) {
    gnSubMode = MODE_DEMO;
    words("いぬ");
    EXPECT_EQ(type("inu"), "");
    gnSubMode = SUBMODE_1P;
    words("いぬ");
    EXPECT_EQ(type("inu"), "いぬ");
    gnSubMode = 0;
}
