/*
 * Plays battles key by key into the main window's entry box and checks that the keystroke record
 * saved at the end gives back the figures the running statistics counted. The typing tests send
 * host key events on a hand-moved clock, let the battle's poll judge Enter, then end the battle
 * and compare the tally of the record read from disk with the live one. The file tests build a
 * record by hand instead and take it through writing, reading, refusal of damaged input and
 * pruning of the folder. Statistics, words and turn state are globals, so the fixtures reset them
 * before and after a test.
 */
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modKEYREC.h"
#include "game/typing/modROMAJI.h"
#include "game/typing/modSTATS.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/ConfigScope.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/MainWindow.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Records and the history go to a folder of the test's own.
struct KeyRecFixture : GameTest {
    DataScope data; // the history and the keystroke records
    NoMessageBoxes noBoxes;
    void SetUp() override {
        modSTATS_Reset();
    }
    void TearDown() override {
        modSTATS_Reset();
    }
    // Gives the names of whatever lies in the record folder, not just of records, so stray files
    // show up in the counts. Record names begin with date and time in fixed width, so sorting them
    // as text puts the oldest first.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code a folder that does not exist yields an empty list instead of an
        // exception. The order of iteration is unspecified, hence the sort below.
        for (const auto& e : fs::directory_iterator(data.path / "keyduel" / "keys", ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Exchanges typed into the window's real entry box, as the person types them.
struct KeyRecTyping : KeyRecFixture {
    tFrmMAIN* m = nullptr;
    void SetUp() override {
        KeyRecFixture::SetUp();
        m = &ShownMainWindow();
        m->fraTYPES->SetVisible(true);
        TYPE_BATTLE_Reset();
        modKANAINPUT_Reset();
        modCOMMON_Reset();
        gnSubMode = SUBMODE_1P;
        gtWord.ReDim(1, 5);
        // The five words are the same, so whichever one is drawn after an unfinished Enter is
        // known to be さかな and the tests can type it.
        for (int i = 1; i <= 5; ++i) gtWord(i) = {"さかな", 0.2f};
        gnWordCount = 5;
        gnWordPerLevel = 1;
        for (int s = 0; s <= 1; ++s)
            for (int k = 0; k <= 2; ++k) gnSlotAbl(s, k) = 2;
        gnTurn = 1;
        m->txtINPUT(0).SetText("");
        m->txtINPUT(1).SetText("");
        StatsBattleStart();
        SetManualClock(); // every key a quarter of a second after the one before
    }
    // A quarter is exact in binary, so the sums of these steps carry no rounding: seven keys make
    // 1.75 s, or 1750000 µs.
    static void later() { AdvanceClock(0.25); }
    void TearDown() override {
        m->txtINPUT(0).SetText("");
        m->txtINPUT(1).SetText("");
        m->fraTYPES->SetVisible(false);
        TYPE_BATTLE_Reset();
        modKANAINPUT_Reset();
        modCOMMON_Reset();
        gnSubMode = 0;
        KeyRecFixture::TearDown();
    }
    // A new exchange with both words on show; the computer waits.
    void exchange(const std::string& own, const std::string& other) {
        // The boxes are emptied first, so that no text from the exchange before counts as typed in
        // this one. The words are shown after InitExchange, so the test's own words are the ones
        // in play.
        m->txtINPUT(0).SetText("");
        m->txtINPUT(1).SetText("");
        InitExchange();
        ShowWord(0, own);
        ShowWord(1, other);
        gfComSpeed = 1000;
    }
    // Takes lower-case letters only: the shift from 'a' to 'A' turns 's' into the key name "S".
    // The clock moves before the press, so the first key of a word falls 0.25 s after it was
    // shown.
    void romaji(const std::string& keys) {
        for (char c : keys) {
            std::string name(1, char(c - 'a' + 'A'));
            later();
            SendHostKey(m->form, name, true);
            SendHostKey(m->form, name, false);
        }
    }
    // Splits the text into key strokes, so one kana can cost two keys: が is sent as か and ゛ and
    // takes half a second. The character sent is "x" for each stroke, so the kana has to come from
    // the key's position and Shift. A failed ASSERT here leaves this helper, not the test that
    // called it.
    void kana(const std::string& text) {
        std::vector<tKanaStroke> keys;
        ASSERT_TRUE(KanaStrokes(text, keys)) << text;
        for (const tKanaStroke& k : keys) {
            later();
            SendHostKeyAt(m->form, k.nPos, "", "x", true, k.bShift);
            SendHostKeyAt(m->form, k.nPos, "", "x", false, k.bShift);
        }
    }
    void backspace() {
        later();
        SendHostKeyAt(m->form, POS_BACKSPACE, "Backspace", "\b", true);
        SendHostKeyAt(m->form, POS_BACKSPACE, "Backspace", "\b", false);
    }
    // Enter, judged by the battle's poll: 1 when it decided the exchange.
    int enter() {
        later();
        SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", true);
        // The poll has to run between press and release, while Enter is still down.
        int decided = PollTyping();
        SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", false);
        return decided;
    }
    // The computer completes its word first.
    void computerWins() {
        later();
        m->txtINPUT(1).SetText(gsExWord(1));
        // Clears the last key code, so the polls have just the computer's finished word to go by.
        // The first poll still answers 0; the decision comes with the second.
        gnKeyCode = 0;
        ASSERT_EQ(PollTyping(), 0);
        ASSERT_EQ(PollTyping(), 1);
    }

    // The battle ends; its one record file gives back the figures the statistics counted.
    tKeyRecord endAndCompare() {
        // The argument 0 is the outcome recorded as "WIN" below. This call has to come before the
        // reading, since the record file and the history line are there only once the battle has
        // ended.
        StatsBattleEnd(0);
        std::vector<tKeyRecord> recs = ReadKeyRecords(10);
        EXPECT_EQ(files().size(), 1u);
        // ASSERT macros need a function that returns void, so the failure is added by hand and an
        // empty record returned. The callers then stop at their own ASSERT on the exchange count
        // or on the word looked up.
        if (recs.size() != 1) {
            ADD_FAILURE() << "no record read";
            return {};
        }
        const tStatsTally& s = gtStatsBattle;
        const tStatsTally r = KeyRecTally(recs[0]);
        EXPECT_EQ(r.nCorrect, s.nCorrect);
        EXPECT_EQ(r.nMissed, s.nMissed);
        EXPECT_EQ(r.nBackspace, s.nBackspace);
        EXPECT_EQ(r.nFirstKeys, s.nFirstKeys);
        EXPECT_EQ(r.nEnters, s.nEnters);
        EXPECT_EQ(r.nKana, s.nKana);
        EXPECT_EQ(r.nExchanges, s.nExchanges);
        EXPECT_EQ(r.tMissedKana, s.tMissedKana);
        // Times are kept to the microsecond; the keys come on quarter seconds.
        EXPECT_GT(s.fTypeSecs, 1);
        EXPECT_NEAR(r.fTypeSecs, s.fTypeSecs, 1e-9);
        EXPECT_NEAR(r.fFirstKeySecs, s.fFirstKeySecs, 1e-9);
        EXPECT_NEAR(r.fEnterSecs, s.fEnterSecs, 1e-9);
        EXPECT_NEAR(StatsKpm(r), StatsKpm(s), 1e-6);
        EXPECT_DOUBLE_EQ(StatsAccuracy(r), StatsAccuracy(s));
        EXPECT_NEAR(StatsMeanFirstKey(r), StatsMeanFirstKey(s), 1e-5);
        // The history keeps the missed kana as text, so the record's three most missed are put
        // into the same form before comparing.
        EXPECT_EQ(StatsKanaText(StatsTopKana(r, 3)), StatsHistory().back().sKana);
        EXPECT_EQ(recs[0].sDate, StatsHistory().back().sDate);
        EXPECT_EQ(recs[0].sResult, "WIN");
        return recs[0];
    }
};

// The judgements of a word's keys as one text ("cmbcc e").
std::string judgements(const tKeyWord& w) {
    // One letter for each key in typing order: c correct, m a miss, b Backspace, e an Enter that
    // was accepted. An Enter on an unfinished word is an m.
    std::string s;
    for (const tKeyStroke& k : w.tKeys) s += k.cJudge;
    return s;
}

// Returns the first word with this text, or null. The pointer leads into the record's own list, so
// the record must outlive it and the list must not change meanwhile.
const tKeyWord* findWord(const tKeyRecord& r, const std::string& word) {
    for (const tKeyWord& w : r.tWords)
        if (w.sWord == word) return &w;
    return nullptr;
}

TEST_F(KeyRecTyping, RomajiKeysOfABattleGiveTheFiguresTheStatisticsCounted) {
    // Seven keys go to this word: s, y, Backspace, u, s, i and Enter. That gives "cmbccce" and an
    // entry time of 7 × 0.25 s.
    exchange("すし", "のり");
    romaji("sy"); // y strays from す
    backspace();
    romaji("usi");
    ASSERT_EQ(enter(), 1);
    exchange("ちゃわん", "のり");
    romaji("cha");
    ASSERT_EQ(enter(), 0); // unfinished: a miss at わ, a new word
    ASSERT_EQ(gsExWord(0), "さかな");
    romaji("sakana");
    ASSERT_EQ(enter(), 1);
    exchange("ちゃわん", "のり");
    romaji("nori"); // blocks
    ASSERT_EQ(enter(), 1);
    exchange("すし", "のり");
    romaji("s");
    computerWins();
    // At least two misses are due by now, the y astray and the Enter at わ, so the comparison that
    // follows is not one of zeros.
    ASSERT_GT(gtStatsBattle.nMissed, 1);
    tKeyRecord r = endAndCompare();

    // The word that replaced ちゃわん belongs to the same exchange, so five words typed at make four
    // exchanges.
    ASSERT_EQ(r.nExchanges, 4);
    const tKeyWord* w = findWord(r, "すし");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nMethod, INPUT_ROMAJI);
    EXPECT_EQ(judgements(*w), "cmbccce");
    EXPECT_EQ(w->tKeys[1].sKey, "y");
    // For a miss the text is the kana that was wanted, while the key is the one pressed. For the
    // accepted Enter it is the whole text entered.
    EXPECT_EQ(w->tKeys[1].sText, "す");
    EXPECT_EQ(w->tKeys[2].sKey, "\b");
    EXPECT_EQ(w->tKeys.back().sKey, "\n");
    EXPECT_EQ(w->tKeys.back().sText, "すし");
    EXPECT_EQ(w->tKeys[0].nSeq, 1u);
    // A key's time counts from the moment its word was shown, not from the start of the battle;
    // the sequence number starts at 1.
    EXPECT_EQ(w->tKeys[0].nMicros, 250000);
    EXPECT_EQ(w->tKeys.back().nMicros, 7 * 250000);
    EXPECT_EQ(w->nTimeMicros, 7 * 250000);
    EXPECT_EQ(r.tWords.back().sWord, "すし");
    EXPECT_EQ(judgements(r.tWords.back()), "c");
    EXPECT_GE(r.tWords.back().nTimeMicros, 0); // ended by the computer's decision
}

TEST_F(KeyRecTyping, KanaKeysOfABattleGiveTheFiguresTheStatisticsCounted) {
    // Set before the exchange, because the method is noted with the word.
    gnInputMethod = INPUT_KANA;
    exchange("ガッコウ", "のり");
    kana("が");
    kana("ち"); // astray
    backspace();
    kana("っこう");
    // The keys gave hiragana, yet the box reads katakana: the entry follows the script of the word
    // on show.
    ASSERT_EQ(m->txtINPUT(0).Text(), "ガッコウ");
    ASSERT_EQ(enter(), 1);
    exchange("すし", "のり");
    kana("す");
    ASSERT_EQ(enter(), 0); // a miss at し
    kana("さかな");
    ASSERT_EQ(enter(), 1);
    exchange("すし", "のり");
    kana("のり");
    ASSERT_EQ(enter(), 1);
    tKeyRecord r = endAndCompare();

    const tKeyWord* w = findWord(r, "ガッコウ");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nMethod, INPUT_KANA);
    // Eight keys: か, ゛, the stray ち, Backspace, っ, こ, う and Enter.
    EXPECT_EQ(judgements(*w), "ccmbccce");
    EXPECT_EQ(w->tKeys[0].sKey, "か");
    EXPECT_EQ(w->tKeys[1].sKey, "゛");
    EXPECT_EQ(w->tKeys[2].sKey, "ち");
    EXPECT_EQ(w->tKeys[2].sText, "っ");
    EXPECT_EQ(w->tKeys[4].sKey, "っ"); // Shift+Z
}

TEST_F(KeyRecTyping, TheIdleDemoRecordsNothing) {
    gnSubMode = MODE_DEMO;
    // SetUp has already begun a battle in one-player mode, so it is begun again once the demo mode
    // is set.
    StatsBattleStart();
    exchange("すし", "のり");
    romaji("susi");
    enter();
    StatsBattleEnd(0);
    EXPECT_TRUE(KeyRecRunning().tWords.empty());
    EXPECT_FALSE(fs::exists(data.path / "keyduel" / "keys"));
}

// A record of two exchanges with every kind of key and text that needs escaping.
tKeyRecord sample() {
    tKeyRecord r;
    r.sDate = "2026-12-19 05:30:00";
    r.sWordFile = "たべもの 100%";
    r.sOpponent = "";
    r.sResult = "WIN";
    // Runs on through the whole record and does not restart with a word: the first word has keys 1
    // to 5 and the second 6 to 8, which is why the text ends in "end 3 8".
    uint32_t seq = 0;
    auto word = [&](const std::string& text, int64_t shown, int16_t method, int32_t exchange) {
        tKeyWord w;
        w.sWord = text;
        w.nShownMicros = shown;
        w.nMethod = method;
        w.nExchange = exchange;
        r.tWords.push_back(w);
    };
    // Adds to the word added last, so word() must have been called before.
    auto key = [&](int64_t us, const std::string& k, char j, const std::string& text = "") {
        r.tWords.back().tKeys.push_back({++seq, us, k, j, text});
    };
    word("すし", 0, INPUT_ROMAJI, 1);
    key(500000, "s", KEYREC_CORRECT);
    key(700000, " ", KEYREC_MISS, "す");
    key(900000, "\b", KEYREC_ERASE);
    key(1100000, "u", KEYREC_CORRECT);
    key(1300000, "\n", KEYREC_MISS, "し");
    r.tWords.back().nTimeMicros = 1300000;
    word("ガッコウ", 1500000, INPUT_KANA, 1);
    key(300000, "か", KEYREC_CORRECT);
    key(400000, "゛", KEYREC_CORRECT);
    key(900000, "\n", KEYREC_ENTER, "");
    r.tWords.back().nTimeMicros = 900000;
    // The text looks like an escape already. Its percent sign has to be escaped itself, as w%2501,
    // or reading it back would yield a control character.
    word("w%01", 3000000, INPUT_ROMAJI, 2);
    r.nExchanges = 1; // the second exchange never decided
    return r;
}

using KeyRecFile = KeyRecFixture;

TEST_F(KeyRecFile, TheReaderTakesWholeRecordsAndRefusesEverythingElse) {
    const std::string good = KeyRecordText(sample());
    tKeyRecord back;
    ASSERT_TRUE(ParseKeyRecord(good, back)) << good;
    // Writing the parsed record again has to give the same bytes, which covers the fields that are
    // not compared one by one.
    EXPECT_EQ(KeyRecordText(back), good);
    EXPECT_EQ(back.sWordFile, "たべもの 100%");
    EXPECT_EQ(back.tWords[0].tKeys[1].sKey, " ");
    EXPECT_EQ(back.tWords[2].sWord, "w%01");
    // The figures of the decided exchange only: 4 correct, 2 missed, Enter's miss named.
    tStatsTally t = KeyRecTally(back);
    EXPECT_EQ(t.nCorrect, 4);
    EXPECT_EQ(t.nMissed, 2);
    EXPECT_EQ(t.nBackspace, 1);
    EXPECT_EQ(t.nEnters, 2);
    EXPECT_EQ(t.nExchanges, 1);
    // Both words of exchange 1 count, 1.3 + 0.9 s. Their first keys came after 0.5 and 0.3 s, a
    // mean of 0.4. The third word belongs to an undecided exchange and adds nothing.
    EXPECT_DOUBLE_EQ(t.fTypeSecs, 2.2);
    EXPECT_DOUBLE_EQ(StatsMeanFirstKey(t), 0.4);
    // With one miss each, し stands before す although す was missed first.
    EXPECT_EQ(StatsKanaText(StatsTopKana(t, 3)), "し×1 す×1");

    // The fuzz target's seeds are records too.
    for (const char* seed : {"romaji.keys", "kana.keys"}) {
        std::string path = std::string(KEYDUEL_SOURCE_DIR) + "/tests/fuzz/corpus/keyrec/" + seed;
        tKeyRecord r;
        EXPECT_TRUE(ReadKeyRecord(path, r)) << seed;
        EXPECT_EQ(KeyRecordText(r), ReadFileBytes(path)) << seed;
        EXPECT_EQ(KeyRecTally(r).nExchanges, 2) << seed;
    }

    // Changes the first place where the text occurs in a copy of the good record. A text that is
    // not found fails the test, so a change of format cannot quietly turn a case into the
    // unchanged record.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // Apart from the empty and the NUL case, each entry is the good record with one thing changed,
    // so nothing else can be the reason for its refusal. The NUL case passes its length, 15 bytes
    // of header line and 4 more, because a string made from the bare literal would end at the
    // first NUL.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another version", replaced("keyduel-keys 1", "keyduel-keys 2")},
        {"truncated at a line end", good.substr(0, good.find("k 4 "))},
        {"truncated inside a line", good.substr(0, good.size() - 3)},
        {"end line counts wrong", replaced("end 3 8", "end 3 7")},
        {"a line after the end", good + "x\n"},
        {"a key number skipped", replaced("k 2 ", "k 3 ")},
        {"an unknown judgement", replaced(" c s\n", " z s\n")},
        {"a bad escape", replaced("%20", "%2G")},
        {"an escape cut short", replaced(" %20 ", " %2 ")},
        {"a negative time", replaced("k 1 500000", "k 1 -500000")},
        {"a time too long", replaced("k 1 500000", "k 1 5000000000000000")},
        {"an unknown line", replaced("x\n", "y\n")},
        {"a header out of order", replaced("date ", "dat ")},
        {"an unknown method", replaced(" kana ", " jis ")},
        {"a key before any word", replaced("w 0 romaji すし\n", "")},
        {"CR LF line ends", replaced("\nx\n", "\r\nx\n")},
        {"a word over the bound",
         replaced("w 3000000 romaji w%2501", "w 3000000 romaji " + std::string(2000, 'a'))},
        {"NUL bytes", std::string("keyduel-keys 1\n\0\0\0\n", 19)},
    };
    for (const Case& c : cases) {
        // The target is filled beforehand, so a refusal that cleared it would show in the date.
        tKeyRecord r = sample();
        EXPECT_FALSE(ParseKeyRecord(c.bytes, r)) << c.what;
        EXPECT_EQ(r.sDate, sample().sDate) << c.what << ": a refused record leaves the target";
    }
}

TEST_F(KeyRecFile, ADamagedOrHugeFileCostsOneSkippedRecord) {
    ASSERT_NE(WriteKeyRecord(sample()), "");
    const std::string dir = data.str() + "/keyduel/keys/";
    std::string good = KeyRecordText(sample());
    data.write("keyduel/keys/20000101-000000-001.keys", good.substr(0, good.size() / 2));
    // Over the bound: refused by its size before a byte is read.
    std::string huge = good;
    while (huge.size() <= KEYREC_MAX_BYTES) huge += huge;
    // Doubling the text takes it past the bound in a few rounds, and it still begins with a whole
    // valid record.
    data.write("keyduel/keys/20000101-000000-002.keys", huge);
    data.write("keyduel/keys/20000101-000000-003.keys", good);
    // A folder with a record's name has to be passed over in the listing like a damaged file.
    fs::create_directory(data.path / "keyduel/keys/20000101-000000-004.keys");
    tKeyRecord r;
    EXPECT_FALSE(ReadKeyRecord(dir + "20000101-000000-001.keys", r));
    EXPECT_FALSE(ReadKeyRecord(dir + "20000101-000000-002.keys", r));
    EXPECT_FALSE(ReadKeyRecord(dir + "missing.keys", r));
    std::vector<tKeyRecord> all = ReadKeyRecords(10);
    // Two can be read: the one written at the top and number 003. The half record, the huge file
    // and the folder are left out without costing the others.
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(ReadKeyRecords(1).size(), 1u);
}

TEST_F(KeyRecFile, TheNewestFiveHundredAreKept) {
    // A full folder of earlier battles, and a file of the player's own beside them.
    for (int i = 0; i < int(KEYREC_KEEP); ++i)
        data.write("keyduel/keys/20000101-000000-" + ZeroPad(i, 3) + ".keys", "old\n");
    // Has the records' extension but not their dated name, so it must neither be pruned nor use up
    // a place.
    data.write("keyduel/keys/notes.keys", "mine\n");
    std::string a = WriteKeyRecord(sample());
    std::string b = WriteKeyRecord(sample());
    ASSERT_NE(a, "");
    ASSERT_NE(b, "");
    // Two records written straight after each other must still get names of their own, or the
    // second would replace the first.
    EXPECT_NE(a, b);
    std::vector<std::string> names = files();
    // The kept records plus notes.keys. The old files hold no valid record, so pruning has to go
    // by their names and not by what is in them.
    ASSERT_EQ(names.size(), KEYREC_KEEP + 1);
    EXPECT_EQ(names[0], "20000101-000000-002.keys"); // the two oldest went
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_TRUE(fs::exists(data.path / "keyduel/keys/notes.keys"));
    // No temporary file may stay beside the finished record.
    EXPECT_FALSE(fs::exists(b + ".tmp"));
    tKeyRecord back;
    ASSERT_TRUE(ReadKeyRecord(b, back));
    EXPECT_EQ(KeyRecordText(back), KeyRecordText(sample()));
}

// The folder is listed once and counted since; records another process writes between two
// of ours count all the same, so the folder still holds the newest five hundred.
TEST_F(KeyRecFile, TheNewestFiveHundredHoldWhenAnotherProcessWritesToo) {
    for (int i = 0; i < int(KEYREC_KEEP); ++i)
        data.write("keyduel/keys/20000101-000000-" + ZeroPad(i, 3) + ".keys", "old\n");
    ASSERT_NE(WriteKeyRecord(sample()), "");
    // 501 files were one too many, so number 000 has gone already.
    EXPECT_EQ(files().size(), KEYREC_KEEP);
    const fs::path dir = data.path / "keyduel" / "keys";
    for (int i = 0; i < 20; ++i)
        data.write("keyduel/keys/20991231-000000-" + ZeroPad(i, 3) + ".keys", "theirs\n");
    // Their writes move the folder's time (set here too, for a file system whose clock
    // ticks coarser than the two writes are apart).
    fs::last_write_time(dir, fs::last_write_time(dir) + std::chrono::seconds(1));
    // The folder now holds 500 + 20 files and this one makes 521, so 21 more have to go, 001 to
    // 021. A count carried on from the write before would come to 501 and remove just one.
    const std::string b = WriteKeyRecord(sample());
    ASSERT_NE(b, "");
    std::vector<std::string> names = files();
    ASSERT_EQ(names.size(), KEYREC_KEEP);
    EXPECT_EQ(names.front(), "20000101-000000-022.keys"); // the 22 oldest went
    EXPECT_EQ(names.back(), "20991231-000000-019.keys");
    EXPECT_TRUE(fs::exists(b));
}

TEST_F(KeyRecFile, ARecordThatCannotBeWrittenLeavesTheGameGoing) {
    // A plain file under the folder's name makes creating the folder fail. The writer reports that
    // by an empty path and the reader by an empty list, neither by an exception.
    data.write("keyduel/keys", "a file where the folder should be");
    EXPECT_EQ(WriteKeyRecord(sample()), "");
    EXPECT_TRUE(ReadKeyRecords(5).empty());
}

} // namespace
