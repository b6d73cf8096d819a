#include "BattleWindow.h"
#include "InputScript.h"
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modCOLOURS.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modLAYERS.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modROMAJI.h"
#include "game/typing/modSTATS.h"
#include "game/windows/frmSTATS.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/ConfigScope.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/MainWindow.h"
#include "tests/game/RomajiTypist.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The history goes to a folder of the test's own.
struct StatsFixture : GameTest {
    DataScope data; // the history and the keystroke records
    void SetUp() override {
        modSTATS_Reset();
        gnSubMode = SUBMODE_1P;
    }
    void TearDown() override { gnSubMode = 0; }
    std::string historyFile() const { return data.read("keyduel/history.tsv"); }
};

// The person's typing played on a scripted clock: keys at given seconds into one exchange,
// composed as the entry box composes them.
struct Typist {
    std::string own, other, entry;
    explicit Typist(std::string o, std::string x = "のり")
        : own(std::move(o)), other(std::move(x)) {
        StatsExchangeStart();
        StatsWordShown(0, own);
    }
    // A key: a letter, "\b" for Backspace.
    void key(double t, const std::string& k) {
        if (k == "\b") {
            std::u32string u = ToU32(entry);
            u.pop_back();
            entry = FromU32(u);
            StatsKeys(t, entry, "", 1, own, other);
            return;
        }
        StatsKeys(t, entry, k, 0, own, other);
        entry = ComposeKana(entry, k, own, other);
    }
    // Letters one every `step` seconds from `from`.
    double keys(double from, double step, const std::string& romaji) {
        double t = from;
        for (char c : romaji) key(t += step, std::string(1, c));
        return t;
    }
    void enter(double t) {
        entry = ComposeKana(entry, std::string(1, ROMAJI_ENTER), own, other);
        StatsEnter(t, entry, own, other);
        if (entry == own || entry == other) StatsExchangeEnd(t);
    }
};

using StatsCount = StatsFixture;

TEST_F(StatsCount, WordTypedWithoutMissAtAKnownPace) {
    // "すし" as "susi": a key every half second from the word's appearance, Enter at 2.4 s.
    Typist p("すし");
    double t = p.keys(0, 0.5, "susi");
    // While the exchange runs, the window sees it up to the clock.
    tStatsTally live = StatsWithRunning(gtStatsBattle, 2.0);
    EXPECT_EQ(live.nCorrect, 4);
    EXPECT_DOUBLE_EQ(StatsKpm(live), 120);
    EXPECT_EQ(gtStatsBattle.nCorrect, 0);
    p.enter(t + 0.4);
    const tStatsTally& b = gtStatsBattle;
    EXPECT_EQ(b.nCorrect, 4);
    EXPECT_EQ(b.nMissed, 0);
    EXPECT_DOUBLE_EQ(StatsKpm(b), 4 * 60 / 2.4); // 100 keys a minute
    EXPECT_DOUBLE_EQ(StatsAccuracy(b), 100);
    EXPECT_DOUBLE_EQ(StatsMeanFirstKey(b), 0.5);
    EXPECT_DOUBLE_EQ(StatsMeanEnter(b), 2.4);
    EXPECT_TRUE(b.tMissedKana.empty());
    EXPECT_EQ(b.nExchanges, 1);
    EXPECT_EQ(gtStatsSession.nCorrect, 4);
}

TEST_F(StatsCount, OneWrongKeyNamesItsKanaAndBackspaceIsNoCorrectKey) {
    // "ちゃわん": c h [x] Backspace a w a n n — the x strays from every spelling of ちゃ.
    Typist p("ちゃわん");
    p.key(0.2, "c");
    p.key(0.4, "h");
    p.key(0.6, "x");
    p.key(0.8, "\b");
    double t = p.keys(0.8, 0.2, "awann");
    EXPECT_EQ(p.entry, "ちゃわん");
    p.enter(t + 0.2);
    const tStatsTally& b = gtStatsBattle;
    EXPECT_EQ(b.nCorrect, 7);
    EXPECT_EQ(b.nMissed, 1);
    EXPECT_EQ(b.nBackspace, 1);
    EXPECT_DOUBLE_EQ(StatsAccuracy(b), 100.0 * 7 / 8);
    EXPECT_DOUBLE_EQ(StatsKpm(b), 7 * 60 / 2.0);
    auto top = StatsTopKana(b, 3);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].first, "ち");
    EXPECT_EQ(top[0].second, 1);
}

TEST_F(StatsCount, KeysAfterTheEntryStrayedAreMissesButNameTheKanaOnce) {
    // A katakana word: the kana are named in hiragana.
    Typist p("シャツ");
    p.key(0.1, "s");
    for (double t : {0.2, 0.3, 0.4}) p.key(t, "k"); // "sk", "skk", "skkk": still astray
    for (int i = 0; i < 3; ++i) p.key(0.5 + 0.1 * i, "\b");
    p.keys(0.7, 0.1, "hatu");
    p.enter(1.2);
    const tStatsTally& b = gtStatsBattle;
    EXPECT_EQ(b.nCorrect, 5);
    EXPECT_EQ(b.nMissed, 3);
    EXPECT_EQ(b.nBackspace, 3);
    EXPECT_EQ(b.tMissedKana.at("し"), 1);
    EXPECT_EQ(b.tMissedKana.size(), 1u);
}

TEST_F(StatsCount, EnterOnAnUnfinishedWordIsAMissAndANewWordStartsItsOwnTime) {
    Typist p("すし");
    p.keys(0, 0.5, "su"); // 1.0 s
    p.enter(1.5);         // too early: a miss at し, the exchange goes on
    EXPECT_EQ(gtStatsExchange.nMissed, 1);
    EXPECT_EQ(gtStatsExchange.tMissedKana.at("し"), 1);
    // The game shows a new word after the miss.
    p.own = "のり";
    p.entry.clear();
    StatsWordShown(2.0, p.own);
    double t = p.keys(2.0, 0.5, "nori"); // first key 0.5 s after the new word
    p.enter(t);
    const tStatsTally& b = gtStatsBattle;
    EXPECT_EQ(b.nCorrect, 6);
    EXPECT_EQ(b.nMissed, 1);
    EXPECT_EQ(b.nEnters, 2);
    EXPECT_DOUBLE_EQ(b.fTypeSecs, 1.5 + 2.0); // the half second between is no typing time
    EXPECT_DOUBLE_EQ(StatsMeanFirstKey(b), 0.5);
    EXPECT_DOUBLE_EQ(StatsMeanEnter(b), (1.5 + 2.0) / 2);
}

TEST_F(StatsCount, TypingTheComputersWordToBlockIsCorrect) {
    Typist p("すし", "ぎょうざ");
    double t = p.keys(0, 0.25, "gyouza");
    p.enter(t);
    EXPECT_EQ(gtStatsBattle.nCorrect, 6);
    EXPECT_EQ(gtStatsBattle.nMissed, 0);
}

TEST_F(StatsCount, TheComputerWinningEndsTheTimeOfAnUnfinishedWord) {
    Typist p("ちゃわんむし");
    p.keys(0, 0.5, "cha"); // 1.5 s
    StatsExchangeEnd(3.0);
    EXPECT_DOUBLE_EQ(gtStatsBattle.fTypeSecs, 3.0);
    EXPECT_DOUBLE_EQ(StatsKpm(gtStatsBattle), 60.0);
    EXPECT_EQ(gtStatsBattle.nEnters, 0);
}

TEST_F(StatsCount, NothingIsCountedInTheIdleDemo) {
    gnSubMode = MODE_DEMO;
    Typist p("すし");
    p.keys(0, 0.5, "susi");
    p.enter(2.5);
    StatsBattleEnd(0);
    EXPECT_EQ(gtStatsSession.nCorrect, 0);
    EXPECT_EQ(gnStatsBattles, 0);
    EXPECT_EQ(historyFile(), "");
}

TEST(StatsOnTrack, AnyRomajiSpellingKeepsTheEntryOnTheWord) {
    struct Case {
        const char* entry;
        const char* word;
        bool on;
    } cases[] = {
        {"", "すし", true},           {"s", "すし", true},
        {"すsh", "すし", true},       {"すs", "すし", true},
        {"すc", "すし", true},        {"すt", "すし", false},
        {"すしa", "すし", false},     {"すし", "すし", true},
        {"ty", "ちゃ", true},         {"cy", "ちゃ", true},
        {"かn", "かんじ", true},      {"かんz", "かんじ", true},
        {"かb", "かんじ", false},     {"ドーn", "ドーナツ", true},
        {"ドーm", "ドーナツ", false}, {"がっk", "がっこう", true},
        {"w0", "w01", true},          {"w1", "w01", false},
        {"W", "w01", false},          {"a", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StatsOnTrack(c.entry, c.word), c.on) << c.entry;
}

// The counting hooked into the real typing path: keys sent to the window's entry box.
struct StatsTyping : StatsFixture {
    TempDir dir;
    tFrmMAIN* m = nullptr;
    NoMessageBoxes noBoxes;
    void SetUp() override {
        StatsFixture::SetUp();
        m = &ShownMainWindow();
        m->fraTYPES->SetVisible(true);
        TYPE_BATTLE_Reset();
        modCOMMON_Reset();
        gsDataPath = dir.str();
        dir.write("TEXT/WORDS.TXT", Cp932FromUtf8("テスト\r\nすし,0.2\r\nのり,0.2\r\n"
                                                  "すし,0.2\r\nのり,0.2\r\nすし,0.2\r\n"));
        GetTextList();
        for (int s = 0; s <= 1; ++s)
            for (int k = 0; k <= 2; ++k) gnSlotAbl(s, k) = 2;
        gtSetting.nNanido = 2;
        gnStage = 1;
        gnTurn = 1;
        LoadWordFile();
        m->txtINPUT(0).SetText("");
        m->txtINPUT(1).SetText("");
    }
    void TearDown() override {
        m->fraTYPES->SetVisible(false);
        StatsFixture::TearDown();
    }
    void press(const std::string& key) { TapKey(m->form, key); }
    void typeKeys(const std::string& romaji) { TypeRomaji(m->form, romaji); }
};

TEST_F(StatsTyping, KeysBackspaceAndEnterAreCountedAsThePersonTypes) {
    double t0 = SteadySeconds();
    InitExchange();
    ShowWord(0, "すし");
    ShowWord(1, "のり");
    gfComSpeed = 100; // the computer waits
    typeKeys("sy");
    press("Backspace");
    typeKeys("usi");
    EXPECT_EQ(m->txtINPUT(0).Text(), "すし");
    SendHostKey(m->form, "Return", true);
    EXPECT_EQ(PollTyping(), 1);
    SendHostKey(m->form, "Return", false);
    double t1 = SteadySeconds();
    const tStatsTally& b = gtStatsBattle;
    EXPECT_EQ(b.nCorrect, 4);
    EXPECT_EQ(b.nMissed, 1);
    EXPECT_EQ(b.nBackspace, 1);
    EXPECT_EQ(b.tMissedKana.at("す"), 1);
    EXPECT_EQ(b.nEnters, 1);
    EXPECT_EQ(b.nExchanges, 1);
    EXPECT_GT(b.fTypeSecs, 0);
    EXPECT_LE(b.fTypeSecs, t1 - t0);
    EXPECT_DOUBLE_EQ(StatsAccuracy(b), 80);
}

TEST_F(StatsTyping, TheRedrawEmptyingTheBoxAfterTheDecisionIsNoBackspace) {
    InitExchange();
    ShowWord(0, "すし");
    typeKeys("su");
    gnLRFLG = 1;
    StatsExchangeEnd(SteadySeconds()); // as the decision does
    m->txtINPUT(0).SetText("");
    EXPECT_EQ(gtStatsBattle.nBackspace, 0);
    EXPECT_EQ(gtStatsBattle.nCorrect, 2);
}

using StatsHistoryFile = StatsFixture;

tStatsRecord record(int i, const std::string& result = "WIN") {
    tStatsRecord r;
    r.sDate = "2026-12-18 10:00:" + ZeroPad(i % 60, 2);
    r.sWordFile = i % 2 ? "どうぶつ" : "たべもの";
    r.sOpponent = "相手" + Str(i);
    r.fKpm = 100 + i % 50;
    r.fAccuracy = 90 + i % 10;
    r.nMisses = i % 7;
    r.sResult = result;
    r.sKana = "し×2 つ×1";
    return r;
}

TEST_F(StatsHistoryFile, KeepsTheLastThousandBattlesAcrossARereading) {
    // A full file of an earlier run, with a line this version cannot read.
    std::string bytes = "date\tword_file\topponent\tkpm\taccuracy\tmisses\tresult\tmissed_kana\n"
                        "not a battle line\n";
    for (int i = 1; i < 1000; ++i) bytes += StatsRecordLine(record(i)) + "\n";
    data.write("keyduel/history.tsv", bytes);
    ASSERT_EQ(ReadStatsHistory().size(), 999u);
    for (int i = 1000; i < 1003; ++i) ASSERT_TRUE(AppendStatsHistory(record(i, "LOSE")));
    std::vector<std::string> lines = Split(historyFile(), "\n");
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    ASSERT_EQ(lines.size(), 1001u); // the header and 1,000 battles
    EXPECT_EQ(lines[0].substr(0, 5), "date\t");
    EXPECT_EQ(lines[1], StatsRecordLine(record(3))); // the oldest three lines went
    EXPECT_EQ(lines.back(), StatsRecordLine(record(1002, "LOSE")));
    std::vector<tStatsRecord> h = ReadStatsHistory();
    ASSERT_EQ(h.size(), 1000u);
    EXPECT_EQ(h.back().sOpponent, "相手1002");
    EXPECT_DOUBLE_EQ(h.back().fKpm, 102);
    EXPECT_EQ(h.back().sResult, "LOSE");
    EXPECT_EQ(h.back().sKana, "し×2 つ×1");
    EXPECT_FALSE(fs::exists(data.path / "keyduel" / "history.tsv.tmp"));
}

TEST_F(StatsHistoryFile, ABattleEndWritesItsLineAndTabsNeverSplitAField) {
    gsWordTitle = "た\tべもの";
    gsChrText.ReDim(0, 1, 0, 4);
    gsChrText(1, 0) = "ライバル";
    Typist p("すし");
    p.key(0.5, "s");
    p.key(1.0, "x"); // astray at す
    p.key(1.5, "\b");
    double t = p.keys(1.5, 0.5, "usi");
    p.enter(t);
    StatsBattleEnd(0);
    StatsBattleStart();
    StatsBattleEnd(-1); // no winner: not a battle of the history
    std::vector<tStatsRecord> h = ReadStatsHistory();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].sWordFile, "た べもの");
    EXPECT_EQ(h[0].sOpponent, "ライバル");
    EXPECT_DOUBLE_EQ(h[0].fKpm, 80); // 4 keys in 3 s
    EXPECT_DOUBLE_EQ(h[0].fAccuracy, 80);
    EXPECT_EQ(h[0].nMisses, 1);
    EXPECT_EQ(h[0].sResult, "WIN");
    EXPECT_EQ(h[0].sKana, "す×1");
    EXPECT_EQ(h[0].sDate.size(), 19u);
    EXPECT_EQ(gnStatsBattles, 1);
    EXPECT_EQ(StatsHistory().size(), 1u);
    gsWordTitle.clear();
    gsChrText.ReDim(0, 1, 0, 4);
}

TEST_F(StatsHistoryFile, AHistoryThatCannotBeWrittenLeavesTheGameGoing) {
    data.write("keyduel", "a file where the folder should be");
    EXPECT_FALSE(AppendStatsHistory(record(1)));
    EXPECT_TRUE(ReadStatsHistory().empty());
}

TEST_F(StatsHistoryFile, StatsCommandPrintsTheSummaryWithoutAWindow) {
    for (int i = 1; i <= 3; ++i) AppendStatsHistory(record(i, i == 2 ? "LOSE" : "WIN"));
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME='" +
                      data.str() + "' '" + KEYDUEL_BIN_DIR + "/keyduel' --stats > '" + data.str() +
                      "/out' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << data.read("out");
    std::string out = data.read("out");
    EXPECT_NE(out.find("3 battles, 2 won, 1 lost"), std::string::npos) << out;
    EXPECT_NE(out.find("All battles:      102.0 KPM, 92.0 % accuracy, 6 misses"), std::string::npos)
        << out;
    EXPECT_NE(out.find("どうぶつ: 103.0 KPM, 93.0 %, of 2 battles"), std::string::npos) << out;
    EXPECT_NE(out.find("Kana missed most: し×6 つ×3"), std::string::npos) << out;

    TempDir empty;
    cmd = "env -u DISPLAY XDG_DATA_HOME='" + empty.str() + "' '" + KEYDUEL_BIN_DIR +
          "/keyduel' --stats > '" + empty.str() + "/out' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_NE(empty.read("out").find("No battles recorded yet"), std::string::npos);
}

// The best of a word file is one battle's: the fastest, with its own accuracy beside it,
// never the best speed of one battle and the best accuracy of another.
TEST_F(StatsHistoryFile, BestPerWordFileIsOneBattlesFigures) {
    struct Row {
        double kpm, accuracy;
    } rows[] = {{90.0, 100.0}, {128.3, 81.5}, {128.3, 84.0}, {60.0, 99.0}};
    std::vector<tStatsRecord> h;
    for (const Row& row : rows) {
        tStatsRecord r = record(1);
        r.fKpm = row.kpm;
        r.fAccuracy = row.accuracy;
        h.push_back(r);
    }
    tStatsBest b = StatsBestByFile(h).at("どうぶつ");
    EXPECT_DOUBLE_EQ(b.fKpm, 128.3);
    EXPECT_DOUBLE_EQ(b.fAccuracy, 84.0); // the more accurate of the two fastest
    EXPECT_EQ(b.nBattles, 4);
    std::string out = StatsSummary(h);
    EXPECT_NE(out.find("どうぶつ: 128.3 KPM, 84.0 %, of 4 battles"), std::string::npos) << out;
}

using StatsWindow = StatsFixture;

TEST_F(StatsWindow, F3ShowsTheFiguresWithoutTakingTheKeys) {
    for (int i = 1; i <= 5; ++i) AppendStatsHistory(record(i * 7));
    Typist p("すし");
    p.enter(p.keys(0, 0.5, "susi") + 0.4);
    tFrmMAIN& m = ShownMainWindow();
    SendHostKey(m.form, "F3", true);
    ASSERT_NE(frmSTATS, nullptr);
    EXPECT_TRUE(frmSTATS->form.Visible());
    EXPECT_EQ(frmSTATS->form.Caption(), "STATISTICS");
    EXPECT_EQ(gnKeyCode, 114); // the screens see F3 like any key
    EXPECT_NE(frmSTATS->lblBODY(0).Caption().find("KPM 100.0"), std::string::npos);
    EXPECT_NE(frmSTATS->lblBODY(0).Caption().find("正確さ 100.0%"), std::string::npos);
    EXPECT_NE(frmSTATS->lblBODY(2).Caption().find("どうぶつ: KPM"), std::string::npos);
    EXPECT_EQ(frmSTATS->lblHEAD(3).Caption(), "最近の対戦のKPM (5戦)");
    // The plot: a line in yellow between the battles' points.
    Surface& s = frmSTATS->picPLOT->surface();
    int yellow = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) yellow += s.Point(x, y) == 0x00FFFF;
    EXPECT_GT(yellow, 50);
    // Keys typed into it reach the game; F3 there hides it again.
    SendHostKey(frmSTATS->form, "F3", false);
    SendHostKey(frmSTATS->form, "Down", true);
    EXPECT_EQ(gnKeyCode, 40);
    SendHostKey(frmSTATS->form, "Down", false);
    SendHostKey(frmSTATS->form, "F3", true);
    EXPECT_FALSE(frmSTATS->form.Visible());
    SendHostKey(m.form, "F3", false);
    ClearKey();
}

// A practice is neither won nor lost: its point in the plot takes the line's colour, and the
// best per word file counts battles alone (a faster practice is no battle's best).
TEST_F(StatsWindow, PracticesAreNoWinsLossesOrBattlesInTheWindow) {
    AppendStatsHistory(record(1)); // どうぶつ, 101 KPM, won
    for (int i : {3, 5, 7}) {
        tStatsRecord p = record(i * 10 + 1, STATS_PRACTICE); // どうぶつ, faster
        p.sOpponent = "20語";
        AppendStatsHistory(p);
    }
    ToggleFrmSTATS();
    ASSERT_NE(frmSTATS, nullptr);
    const std::string best = frmSTATS->lblBODY(2).Caption();
    EXPECT_NE(best.find("どうぶつ: KPM 101.0"), std::string::npos) << best;
    EXPECT_NE(best.find("(1戦)"), std::string::npos) << best;
    Surface& s = frmSTATS->picPLOT->surface();
    int won = 0, lost = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            won += s.Point(x, y) == Palette().nWin;
            lost += s.Point(x, y) == Palette().nLoss;
        }
    EXPECT_EQ(won, 25); // the one battle's 5 x 5 point
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(frmSTATS->lblHEAD(3).Caption(), "最近の対戦のKPM (1戦・練習3回)");
    ToggleFrmSTATS();
}

// Whole battles on the demo data, played at the real window by a typist who keys the
// shown word one key every few ticks, strays once in every exchange's first word (a wrong
// key, then Backspace) and taps Enter, under the fast clock.
struct StatsBattles : StatsFixture {
    NoMessageBoxes noBoxes;
    tFrmMAIN* m = nullptr;
    std::string cwd = CurrentDir();
    InputScript script;
    int every = 4, ticks = 0, exchange = 0;
    RomajiTypist typist;

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        StatsFixture::SetUp();
        m = &OpenDemoWindow();
        gtSetting.nHP = 0;
        gtSetting.nWait = 0;
        gtSetting.nNanido = 0; // VERY EASY: the typist wins most exchanges
        gnMode = MODE_COURSE;
        gnStage = 1;
        gnTurnLimit = 0;
        gnWinsNeeded = 1;
        SlotTheFirstTwoFighters();
        ClearKey();
        script.everyTick = [this] { tick(); };
    }
    void TearDown() override {
        if (!m) return;
        EndBattleTest(cwd);
        StatsFixture::TearDown();
    }
    void tick() {
        if (typist.holdingEnter()) return;
        const std::string word = m->lblEXNAME(0).Caption();
        bool racing = gnTurn >= 1 && m->lblABL((gnTurn - 1) % 3).BackColor() == 0xFF4040u;
        if (!racing || !m->fraTYPES->Visible() || word.empty()) return;
        if (gnTurn != exchange) {
            exchange = gnTurn;
            typist.slipDue = true;
        }
        if (++ticks % every) return;
        if (!typist.keyToward(word)) typist.holdEnter();
    }
};

TEST_F(StatsBattles, FewBattlesLeaveTheirFiguresInTheHistory) {
    UseFastClock();
    int16_t results[3];
    for (int i = 0; i < 3; ++i) {
        every = 3 + 2 * i; // each battle at its own pace
        exchange = 0;
        gnSkipEvent = VB_TRUE; // straight to the rounds: the opening talk waits for Enter
        results[i] = script.run(Main_Battle);
        ASSERT_GE(results[i], 0);
    }
    std::vector<tStatsRecord> h = ReadStatsHistory();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(gnStatsBattles, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h[i].sResult, results[i] == 0 ? "WIN" : "LOSE");
        EXPECT_EQ(h[i].sOpponent, gsChrText(1, 0));
        EXPECT_FALSE(h[i].sWordFile.empty());
        EXPECT_GT(h[i].fKpm, 0);
        EXPECT_LT(h[i].fAccuracy, 100); // one miss in every exchange
        EXPECT_GT(h[i].nMisses, 0);
        EXPECT_FALSE(h[i].sKana.empty());
    }
    EXPECT_EQ(gtStatsSession.nMissed, h[0].nMisses + h[1].nMisses + h[2].nMisses);
    // Kept when KEYDUEL_KEEP_HISTORY names a file: a history of real battles to look at.
    if (const char* keep = std::getenv("KEYDUEL_KEEP_HISTORY"))
        fs::copy_file(data.path / "keyduel" / "history.tsv", keep,
                      fs::copy_options::overwrite_existing);
}

} // namespace
