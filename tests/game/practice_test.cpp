#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMENU_Box.h"
#include "game/practice/modPRACTICE.h"
#include "game/practice/modRESULTS.h"
#include "game/screens/modLAYERS.h"
#include "game/screens/modTitle.h"
#include "game/typing/modKEYREC.h"
#include "game/typing/modREPORT.h"
#include "game/typing/modSTATS.h"
#include "game/windows/frmSTATS.h"
#include "platform/TestSeams.h"
#include "tests/ConfigScope.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/BattleWindow.h"
#include "tests/game/FixedKeyRecord.h"
#include "tests/game/InputScript.h"
#include "tests/game/MainWindow.h"
#include "tests/game/RomajiTypist.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Practice on the demo data at the real window, the history and records in a folder of the
// test's own. The typist answers every menu with its first row, keys the shown word one key
// every few ticks (straying once in every third word: a wrong key, then Backspace) and taps
// Enter; `stopAfter` words typed, it presses Esc instead.
struct Practice : GameTest {
    ConfigScope config; // the way of typing and the guide as a first start has them
    DataScope data;     // the history and the keystroke records
    NoMessageBoxes noBoxes;
    tFrmMAIN* m = nullptr;
    std::string cwd = CurrentDir();
    InputScript script;
    int ticks = 0, stopAfter = 1000, typed = 0;
    bool resultsSeen = false;
    std::string lastWord;
    RomajiTypist typist;

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        modSTATS_Reset();
        m = &OpenDemoWindow();
        gnMode = MODE_PRACTICE;
        ClearKey();
        script.everyTick = [this] { tick(); };
    }
    void TearDown() override {
        if (!m) return;
        EndBattleTest(cwd);
        modSTATS_Reset();
    }
    void tap(const std::string& k) { TapKey(m->form, k); }
    void tick() {
        if (typist.holdingEnter()) return;
        if (++ticks % 3) return;
        if (ResultsShowing()) {
            resultsSeen = true;
            return tap("Escape");
        }
        if (m->PIC(0).Visible()) { // a menu box is up: its first row is under the cursor
            typist.holdEnter();    // the menu sees Enter held
            return;
        }
        const std::string word = m->lblEXNAME(0).Caption();
        if (!m->fraTYPES->Visible() || word.empty() || m->txtINPUT(0).Locked()) return;
        if (word != lastWord) {
            lastWord = word;
            typist.slipDue = typed % 3 == 0;
        }
        if (typist.keyToward(word)) return;
        if (++typed > stopAfter) return tap("Escape");
        typist.holdEnter();
    }
    std::vector<std::string> recordFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data.path / "keyduel" / "keys", ec))
            out.push_back(e.path().string());
        return out;
    }
};

TEST_F(Practice, TwentyWordsFromTheMenuToTheResultsLeaveAHistoryLineAndAKeyRecord) {
    UseFastClock();
    EXPECT_EQ(script.run(Main_Practice), MODE_TITLE);
    EXPECT_TRUE(resultsSeen);
    EXPECT_EQ(gtPractice.nDone, 20);
    std::vector<tStatsRecord> h = ReadStatsHistory();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].sResult, "PRACTICE");
    EXPECT_EQ(h[0].sOpponent, "20語");
    EXPECT_EQ(h[0].sWordFile, gsWordTitle);
    EXPECT_GT(h[0].fKpm, 0);
    EXPECT_LT(h[0].fAccuracy, 100); // a slip in two words of three
    EXPECT_GT(h[0].nMisses, 0);
    ASSERT_EQ(recordFiles().size(), 1u);
    tKeyRecord r;
    ASSERT_TRUE(ReadKeyRecord(recordFiles()[0], r));
    EXPECT_EQ(r.sResult, "PRACTICE");
    EXPECT_EQ(r.nExchanges, 20);
    EXPECT_EQ(KeyRecTally(r).nMissed, h[0].nMisses) << "the record holds the keys counted";
    // The words came in order of level: the practice's first word is of the file's first level.
    ASSERT_EQ(gtPractice.tWords.size(), 20u);
    bool firstLevel = false;
    for (int i = 1; i <= gnWordPerLevel; ++i) firstLevel |= gtWord(i).sWord == gtPractice.tWords[0];
    EXPECT_TRUE(firstLevel) << gtPractice.tWords[0];
    EXPECT_FALSE(m->fraTYPES->Visible());
}

TEST_F(Practice, EscEndsItEarlyAsNoBestOfItsLength) {
    UseFastClock();
    stopAfter = 3;
    EXPECT_EQ(script.run(Main_Practice), MODE_TITLE);
    EXPECT_TRUE(resultsSeen);
    EXPECT_EQ(gtPractice.nDone, 3);
    std::vector<tStatsRecord> h = ReadStatsHistory();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].sOpponent, "3/20語");
    tStatsRecord best;
    EXPECT_FALSE(BestPractice(h, h[0].sWordFile, "20語", best));
    EXPECT_EQ(recordFiles().size(), 1u);
}

// The F3 window's button opens the results of the last record over the title menu only, and
// the title's picture is back as it was after the player is done.
TEST_F(Practice, TheStatisticsWindowOpensTheLastResultsAtTheTitleOnly) {
    UseFastClock();
    stopAfter = 2;
    EXPECT_EQ(script.run(Main_Practice), MODE_TITLE);
    ASSERT_FALSE(KeyRecRunning().tWords.empty());
    ToggleFrmSTATS();
    ASSERT_NE(frmSTATS, nullptr);
    CommandButton& button = *frmSTATS->cmdRESULTS;
    EXPECT_TRUE(button.Visible());
    gnMode = MODE_PRACTICE; // a practice or a battle under way: it stays shut
    RefreshFrmSTATS();
    EXPECT_FALSE(button.Enabled());
    resultsSeen = false;
    script.run([&] {
        button.Click();
        return 0;
    });
    EXPECT_FALSE(resultsSeen);

    gnMode = MODE_TITLE;
    RefreshFrmSTATS();
    EXPECT_TRUE(button.Enabled());
    PictureBox& pic = m->PIC(1);
    pic.Move(10, 20, 64, 48);
    pic.SetVisible(true);
    pic.surface().PSet(5, 5, 0x123456);
    script.run([&] {
        button.Click();
        return 0;
    });
    EXPECT_TRUE(resultsSeen);
    EXPECT_FALSE(ResultsShowing());
    EXPECT_EQ(pic.Left(), 10);
    EXPECT_EQ(pic.Width(), 64);
    EXPECT_EQ(pic.Height(), 48);
    EXPECT_EQ(pic.surface().Point(5, 5), 0x123456) << "the title's picture is put back";
    ToggleFrmSTATS();
}

// The last results opened over the title menu from the statistics window hide the menu: its
// idle time, after which the demo starts, counts from when they close, not from before.
TEST_F(Practice, TheTitlesDemoWaitCountsFromTheResultsClosing) {
    UseFastClock();
    stopAfter = 2;
    EXPECT_EQ(script.run(Main_Practice), MODE_TITLE);
    ASSERT_FALSE(KeyRecRunning().tWords.empty());
    UseManualClock();
    ToWholeSecond();
    script.everyTick = nullptr;
    gnMode = MODE_TITLE;
    ToggleFrmSTATS();
    ASSERT_NE(frmSTATS, nullptr);
    VbArray<tMenuItem> items;
    SetTitleMenu(items);
    double closed = -1;
    script.at(1.0, [&] {
        frmSTATS->cmdRESULTS->Click(); // the results, until Esc at 40 s
        closed = SteadySeconds();
    });
    script.at(40.0, [&] {
        EXPECT_TRUE(ResultsShowing());
        tap("Escape");
    });
    const double start = SteadySeconds();
    EXPECT_EQ(
        script.run([&] { return SelectMenu(3, 16, 16, items, VB_FALSE, 0, std::nullopt, 15); }),
        MENU_TIMEOUT);
    ASSERT_GE(closed, start + 40);
    EXPECT_GE(SteadySeconds() - closed, 15.0) << "the wait counts from the results' closing";
    EXPECT_LE(SteadySeconds() - closed, 17.0);
    ToggleFrmSTATS();
}

// The ghost on a scripted clock: a best of twenty words of two seconds each; at each second
// the grey marker stands where that best stood after as long.
TEST_F(Practice, TheGhostStandsWhereTheBestStoodAtTheSameSecond) {
    UseManualClock();
    LoadWordFileAt(1); // the file's title, for the best's line
    tKeyRecord best;
    best.sDate = "2026-12-19 07:00:00";
    best.sWordFile = gsWordTitle;
    best.sOpponent = "20語";
    best.sResult = "PRACTICE";
    for (int i = 0; i < 20; ++i) {
        tKeyWord w;
        w.sWord = "あ";
        w.nShownMicros = int64_t(i) * 2000000;
        w.nExchange = i + 1;
        w.tKeys = {{uint32_t(2 * i + 1), 1000000, "a", KEYREC_CORRECT, ""},
                   {uint32_t(2 * i + 2), 2000000, "\n", KEYREC_ENTER, "あ"}};
        w.nTimeMicros = 2000000;
        best.tWords.push_back(w);
    }
    best.nExchanges = 20;
    ASSERT_FALSE(WriteKeyRecord(best).empty());
    tStatsRecord line;
    line.sDate = best.sDate;
    line.sWordFile = best.sWordFile;
    line.sOpponent = best.sOpponent;
    line.sResult = best.sResult;
    line.fKpm = 30;
    ASSERT_TRUE(AppendStatsHistory(line));
    SetUpPractice({1, false, 20});
    ASSERT_TRUE(gtPractice.bGhost);

    std::vector<std::pair<double, double>> seen; // the ghost's words at whole seconds
    const Surface& field = m->PIC(gnLayer(1)).surface();
    for (double t : {1.0, 3.0, 5.0, 8.0}) {
        script.at(t, [&, t] {
            const double words = PracticeGhostWords();
            seen.push_back({PracticeSeconds(), words});
            DrawPracticeField();
            EXPECT_EQ(field.Point(PracticeTrackX(words), 128), 0xA0A0A0) << "no ghost at " << t;
        });
    }
    script.at(9.0, [this] { tap("Escape"); });
    script.everyTick = nullptr; // nobody types
    script.run(RunPractice);
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [secs, words] : seen) {
        EXPECT_NEAR(words, secs / 2, 0.01) << secs; // half a word a second
        EXPECT_NEAR(words, KeyWordsAt(best, secs), 1e-9);
    }
    EXPECT_NEAR(seen[1].second, 1.5, 0.01);
}

// The results screen's figures stay in their frame: with five confusions and both bests, the
// last best is drawn whole inside it, and nothing reaches the black between it and the
// keyboard's frame below.
using ResultsScreen = GameTest;

TEST_F(ResultsScreen, TheFiguresStayInsideTheirFrame) {
    const tKeyRecord r = fixedRecord();
    tKeyFigures f = KeyFigures(r);
    f.tConfusions.assign(KEYFIG_CONFUSIONS, {"u", "y", "す", 12});
    tResultsView v;
    v.sTitle = "たべもの　練習 20語";
    v.tBests = {"練習 20語: KPM 300.0　95.0%　NEW!", "対戦: KPM 280.0　97.0%"};
    Surface s(RESULTS_W, RESULTS_H);
    DrawResults(s, r, f, v);
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += s.Point(x, y) == 0xFFFFFF;
        return n;
    };
    EXPECT_EQ(inked(9, 207, 285, 211), 0) << "between the figures' frame and the keyboard's";
    EXPECT_EQ(inked(10, 204, 284, 204), 0) << "between the frame's two lines";
    EXPECT_GT(inked(12, 186, 282, 202), 100) << "the last best, inside the inner line";
}

} // namespace
