// The script interpreter: the run loop (labels, return stack, end, counted loops, the skip),
// every statement family, and the runtime errors that end a run.
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modCompile.h"
#include "game/script/modSCRIPT.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Midi.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/WaveMix.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/InputScript.h"
#include "tests/game/MainWindow.h"
#include "tests/platform/AudioFixtures.h"
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string SUBSCRIPT = "インデックスが有効範囲にありません。";
const std::string OVERFLOW_TEXT = "オーバーフローしました。";

struct Script : GameTest {
    TempDir dir;
    tScript scr;
    int16_t nCount = 0;
    std::vector<MsgBoxCall> boxes;
    std::string cwd = CurrentDir();

    void SetUp() override {
        gsDataPath = dir.str() + "/Data";
        gsProject = "Proj";
        ShownMainWindow(); // the screen statements draw on it, as in the game
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return int(MR_OK);
        });
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        ChangeDir(cwd); // the mixer makes the data folder the current one
    }
    // A fresh script of these lines.
    void compile(const std::vector<std::string>& lines) {
        scr = tScript{};
        nCount = 0;
        for (const std::string& l : lines)
            Try([&] { CompileLine(l, nCount, scr.nLabel, scr.nCode, scr.sText, 0); },
                [&](const RuntimeError& e) { ADD_FAILURE() << l << ": " << e.description; });
    }
    tRunEnd run(int16_t label = 0) { return RunScript(scr.nLabel, scr.nCode, scr.sText, label); }
    int16_t flag(int f) { return gtFlgData.nFlg(f); }
    // Opens the mixer with short tones SE0001 and SE0002 in the data folder.
    void openMixer() {
        dir.write("Data/WAV/SE0001.WAV", audiofix::SineWav(0.05, 440));
        dir.write("Data/WAV/SE0002.WAV", audiofix::SineWav(0.05, 660));
        ASSERT_EQ(OpenMixer(), VB_TRUE);
    }
};

} // namespace

// --- The run loop ---------------------------------------------------------------------------

// The interpreter leaves pc on the last cell the compiler wrote for each statement that does
// not jump: it steps over exactly the compiler's operands.
TEST_F(Script, EachStatementEndsOnTheLastCellTheCompilerWrote) {
    UseManualClock();
    for (const char* line :
         {"wait 0", "miriwait 0", "ginit 9", "flash 0", "midi 2,0", "wave 2,1,-1,1", "flg 1,1",
          "flgclr 1,2", "status 0,1,0,0", "msgstack 1,a,b,c", "chrmsgbox 0,12,280,62",
          "msgbox 3,20,60,260,80,0", "msg 3,12,a,b,c,0,0", "chrmsg 0,a,b,c,0,0",
          "gput 0,0,10,10,2,0,0,10,10,3,0"}) {
        SCOPED_TRACE(line);
        compile({line});
        int16_t pc = 1, sp = 1;
        Try([&] { ExecScript(scr.nLabel, scr.nCode, scr.sText, pc, sp); },
            [&](const RuntimeError& e) { ADD_FAILURE() << e.description; });
        EXPECT_EQ(pc, nCount);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Script, EmptyScriptRunsFromLabelZeroAndReportsAnyOtherLabel) {
    EXPECT_EQ(run(0), RUN_PAST_LAST);
    EXPECT_TRUE(boxes.empty());

    gnLRFLG = 1;
    EXPECT_EQ(run(1), RUN_BAD_LABEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ｽｸﾘﾌﾟﾄﾌｧｲﾙｴﾗｰです\r\nSCRNO=1 gnLRFLG=1");
    EXPECT_EQ(boxes[0].style, MB_OKONLY);

    // A negative label is out of range the same way, and nothing runs.
    compile({"flg 1,1"});
    gnLRFLG = 0;
    EXPECT_EQ(run(-1), RUN_BAD_LABEL);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "ｽｸﾘﾌﾟﾄﾌｧｲﾙｴﾗｰです\r\nSCRNO=-1 gnLRFLG=0");
    EXPECT_EQ(flag(1), 0);
}

TEST_F(Script, LabelsStartAfterTheirCellAndEndStopsTheRun) {
    compile({"flg 1,1", "no", "flg 2,1", "end", "flg 3,1", "no", "flg 4,1"});
    EXPECT_EQ(run(0), RUN_ENDED);
    EXPECT_EQ(std::vector<int16_t>({flag(1), flag(2), flag(3), flag(4)}),
              std::vector<int16_t>({1, 1, 0, 0}));
    gtFlgData.nFlg.Erase();
    EXPECT_EQ(run(2), RUN_PAST_LAST);
    EXPECT_EQ(std::vector<int16_t>({flag(1), flag(2), flag(3), flag(4)}),
              std::vector<int16_t>({0, 0, 0, 1}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Script, GosubReturnsAfterItselfAndExitOutsideASubroutineEndsTheRun) {
    compile({"gosub 1", "flg 1,1", "gosub 2", "flg 3,1", "end", //
             "no", "flg 2,1", "exit",                           // label 1
             "no", "gosub 1", "flg 4,1", "exit", "flg 9,1"});   // label 2: nested
    EXPECT_EQ(run(0), RUN_ENDED);
    for (int f : {1, 2, 3, 4}) EXPECT_EQ(flag(f), 1) << f;
    EXPECT_EQ(flag(9), 0);
    EXPECT_EQ(gnScrStack.UBound(), 1); // back to the run's own entry

    gtFlgData.nFlg.Erase();
    EXPECT_EQ(run(1), RUN_ENDED); // exit with an empty return stack
    EXPECT_EQ(flag(2), 1);
    EXPECT_EQ(flag(1), 0);
    EXPECT_EQ(flag(9), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Script, CountedLoopRunsItsBodyNTimesAndOnceForACountBelowOne) {
    openMixer();
    const int before = WaveMixPlaysStarted();
    compile({"wave 0,0,-1,1", "wave 0,1,-1,2", "loop 3", "wave 1,0,0,0", "wave 1,1,0,0", "endloop",
             "flg 1,1"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(WaveMixPlaysStarted() - before, 6);
    EXPECT_EQ(flag(1), 1);

    for (const char* count : {"loop 0", "loop -2"}) {
        const int start = WaveMixPlaysStarted();
        compile({"wave 0,0,-1,1", count, "wave 1,0,0,0", "wave 1,0,0,0", "endloop"});
        EXPECT_EQ(run(), RUN_PAST_LAST);
        EXPECT_EQ(WaveMixPlaysStarted() - start, 2) << count;
    }
    EXPECT_TRUE(boxes.empty());
}

// Inside a loop body end, exit and a nested loop are plain opcodes without a statement; a
// jump inside the body ends the pass at the next endloop.
TEST_F(Script, LoopBodiesKnowNoFlowStatementsOfTheirOwn) {
    gnHP(0) = 0;
    compile({"loop 3", "status 0,0,1,0", "end", "exit", "status 0,0,10,0", "endloop",
             "status 0,0,100,0"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(gnHP(0), 133);

    gnHP(0) = 0;
    compile({"goto 1", "no", "loop 2", "status 0,0,1,0", "goto 2", "status 0,0,50,0", "no",
             "status 0,0,10,0", "endloop", "status 0,0,100,0"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(gnHP(0), 2 * 11 + 100);
    EXPECT_TRUE(boxes.empty());
}

// The argument cells of an opcode without a statement are read as opcodes: the cells of
// "autosave 4001,7,1" hold "flg 7,1" for this runner, which knows no story statement.
TEST_F(Script, UnknownOpcodesArePassedOverOneCellAtATime) {
    compile({"autosave 4001,7,1", "endloop", "no", "flg 8,1"});
    scr.nCode.ReDimPreserve(scr.nCode.UBound() + 3);
    for (int16_t v : {9999, 4001, 9}) scr.nCode(++nCount) = v; // unknown opcode, then "flg 9,"
    scr.nCode.ReDimPreserve(nCount + 1);
    scr.nCode(nCount + 1) = 1;
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(flag(7), 1);
    EXPECT_EQ(flag(8), 1);
    EXPECT_EQ(flag(9), 1);
    EXPECT_TRUE(boxes.empty());
}

// Esc in a skippable run ends the wait at once, hides the surface of role 0 and ends the run
// before its next statement.
TEST_F(Script, EscDuringAWaitEndsTheWaitAndTheRun) {
    tFrmMAIN& m = ShownMainWindow();
    m.PIC(gnLayer(0)).SetVisible(true);
    gnSkipEnable = VB_TRUE;
    compile({"wait 50", "flg 1,1", "wait 50"});
    UseManualClock();
    ToWholeSecond();
    InputScript input;
    input.at(0.2, [&] { SendHostKey(m.form, "Esc", true); });
    input.at(0.25, [&] { SendHostKey(m.form, "Esc", false); });
    double start = SteadySeconds();
    EXPECT_EQ(input.run([&] { return run(); }), RUN_ENDED);
    EXPECT_NEAR(SteadySeconds() - start, 0.2, 0.05); // ends at the Esc
    EXPECT_EQ(flag(1), 0);
    EXPECT_FALSE(m.PIC(gnLayer(0)).Visible());

    // A new run clears a request left over; without skipping enabled Esc changes nothing.
    ASSERT_EQ(gnSkipFlg, VB_TRUE);
    m.PIC(gnLayer(0)).SetVisible(true);
    compile({"flg 2,1"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(flag(2), 1);
    gnSkipEnable = VB_FALSE;
    compile({"miriwait 300", "flg 3,1"});
    InputScript later;
    later.at(0.1, [&] { SendHostKey(m.form, "Esc", true); });
    later.at(0.15, [&] { SendHostKey(m.form, "Esc", false); });
    EXPECT_EQ(later.run([&] { return run(); }), RUN_PAST_LAST);
    EXPECT_EQ(flag(3), 1);
    EXPECT_TRUE(m.PIC(gnLayer(0)).Visible());
    EXPECT_TRUE(boxes.empty());
}

// A script that loops without ever waiting (in the main loop or in a counted loop's body)
// runs on as written, but the window's events are still processed: closing the window ends
// the run, and so does Esc where the scene may be skipped or in the idle demo.
TEST_F(Script, ALoopWithoutAWaitStillAnswersTheWindow) {
    tFrmMAIN& m = ShownMainWindow();
    const std::vector<std::string> mainLoop = {"no", "flg 1,1", "chrput 1,0,0,0,10,10,3", "goto 1"};
    const std::vector<std::string> bodyLoop = {"loop 2", "no",      "flg 1,1",
                                               "goto 1", "endloop", "flg 2,1"};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int16_t skipEnable, subMode;
        bool close; // close the window; otherwise press Esc
    } cases[] = {
        {"closed, main loop", mainLoop, VB_FALSE, SUBMODE_1P, true},
        {"closed, loop body", bodyLoop, VB_FALSE, SUBMODE_1P, true},
        {"Esc in a story", mainLoop, VB_TRUE, SUBMODE_1P, false},
        {"Esc in a story, loop body", bodyLoop, VB_TRUE, SUBMODE_1P, false},
        {"Esc in the idle demo", mainLoop, VB_FALSE, MODE_DEMO, false},
    };
    for (const Case& c : cases) {
        gtFlgData.nFlg.Erase();
        gnMode = MODE_COURSE;
        gnSkipEnable = c.skipEnable;
        gnSubMode = c.subMode;
        ClearKey();
        m.PIC(gnLayer(0)).SetVisible(true);
        compile(c.lines);
        InputScript input;
        if (c.close)
            input.at(0.2, [] { gnMode = MODE_END; }); // what closing the window does
        else
            input.at(0.2, [&] { SendHostKey(m.form, "Esc", true); });
        EXPECT_EQ(input.run([&] { return run(); }), RUN_ENDED) << c.what;
        SendHostKey(m.form, "Esc", false);
        EXPECT_EQ(flag(1), 1) << c.what;
        EXPECT_EQ(flag(2), 0) << c.what;
        // A skip hides the message window, as at any other statement.
        EXPECT_EQ(m.PIC(gnLayer(0)).Visible(), c.close) << c.what;
    }
    gnMode = MODE_TITLE;
    gnSkipEnable = VB_FALSE;
    gnSubMode = 0;
    EXPECT_TRUE(boxes.empty());
}

// --- Runtime errors -----------------------------------------------------------------------

TEST_F(Script, RuntimeErrorsEndTheRunWithTheirDescription) {
    struct Case {
        std::vector<std::string> lines;
        std::string description;
        int16_t lrflg = 0;
    };
    const std::vector<Case> cases = {
        {{"goto 3"}, SUBSCRIPT},            // a label outside the table
        {{"chkflg 1,0,-1"}, SUBSCRIPT},     // the chosen label is outside
        {{"flg 1025,1"}, SUBSCRIPT},        // flags are 0..1024
        {{"chkflg -1,0,0"}, SUBSCRIPT},     //
        {{"flgclr 0,1025"}, SUBSCRIPT},     //
        {{"wave 1,8,0,0"}, SUBSCRIPT},      // channels are 0..7
        {{"wave 2,-1,0,0"}, SUBSCRIPT},     //
        {{"wave 0,0,0,32"}, SUBSCRIPT},     // voice indexes are 0..31
        {{"chwave 0,0,1,-1"}, SUBSCRIPT},   //
        {{"status 0,0,1,0"}, SUBSCRIPT, 2}, // no side 2 when neither won the race
        {{"chkstatus 1,0,0,0,0"}, SUBSCRIPT, 2},
        {{"status 0,0,32767,0"}, OVERFLOW_TEXT}, // hit points past 16 bits
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.lines;
        lines.push_back("flg 1000,1");
        compile(lines);
        gnLRFLG = c.lrflg;
        gnHP(0) = 10;
        gtFlgData.nFlg(1000) = 0;
        boxes.clear();
        EXPECT_EQ(run(), RUN_ERROR) << c.lines[0];
        ASSERT_EQ(boxes.size(), 1u) << c.lines[0];
        EXPECT_EQ(boxes[0].text, "ｽｸﾘﾌﾟﾄｴﾗｰ" + c.description) << c.lines[0];
        EXPECT_EQ(boxes[0].style, MB_OKONLY);
        EXPECT_EQ(flag(1000), 0) << c.lines[0] << ": the run went on";
    }
    // A subroutine that calls itself overflows the return stack.
    compile({"no", "gosub 1"});
    boxes.clear();
    EXPECT_EQ(run(1), RUN_ERROR);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ｽｸﾘﾌﾟﾄｴﾗｰ" + OVERFLOW_TEXT);
    // The next run starts with a fresh stack.
    compile({"gosub 1", "flg 5,1", "end", "no", "exit"});
    EXPECT_EQ(run(), RUN_ENDED);
    EXPECT_EQ(flag(5), 1);
    EXPECT_EQ(gnScrStack.UBound(), 1);
}

// --- Flags and hit points -------------------------------------------------------------------

TEST_F(Script, FlagsAreSetClearedAndTested) {
    compile({"chkflg 5,1,2", "no", "flg 100,1", "end", "no", "flg 101,1", "flg 5,-1",
             "chkflg 5,3,1", "no", "flg 102,1", "flg 5,0", "chkflg 5,1,4", "no", "flg 103,1"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(flag(100), 0);
    for (int f : {101, 102, 103}) EXPECT_EQ(flag(f), 1) << f;
    EXPECT_EQ(flag(5), 0);

    // flgclr clears a range, both ends included; a reversed range clears nothing.
    for (int f = 10; f <= 20; ++f) gtFlgData.nFlg(f) = 7;
    gtFlgData.nFlg(1024) = 7;
    compile({"flgclr 12,15", "flgclr 20,18", "flgclr 1024,1024", "flg 1,1"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    for (int f = 10; f <= 20; ++f) EXPECT_EQ(flag(f), f >= 12 && f <= 15 ? 0 : 7) << f;
    EXPECT_EQ(flag(1024), 0);
    EXPECT_EQ(flag(1), 1); // both cells were consumed
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Script, StatusChangesAndTestsTheSideThatWhoseNames) {
    struct Case {
        int16_t lrflg;
        std::string line;
        int16_t hp0, hp1; // from 20 and 8
    };
    const Case cases[] = {
        {0, "status 0,0,-5,0", 15, 8}, {1, "status 0,0,-5,0", 20, 3}, {0, "status 1,0,-5,0", 20, 3},
        {1, "status 1,0,-5,0", 15, 8}, {1, "status 7,0,4,0", 24, 8},  {0, "status 0,0,12,1", 12, 8},
        {1, "status 1,0,-3,1", -3, 8}, {0, "status 0,1,-5,0", 20, 8}, {0, "status 0,0,-5,2", 20, 8},
    };
    for (const Case& c : cases) {
        gnHP(0) = 20;
        gnHP(1) = 8;
        gnLRFLG = c.lrflg;
        compile({c.line});
        run();
        EXPECT_EQ(gnHP(0), c.hp0) << c.line << " gnLRFLG=" << c.lrflg;
        EXPECT_EQ(gnHP(1), c.hp1) << c.line << " gnLRFLG=" << c.lrflg;
    }

    // chkstatus takes its fifth cell below the threshold, else its fourth; kind 1 reads 0.
    struct Check {
        int16_t lrflg;
        std::string line;
        int taken; // flag set by the label reached
    };
    const Check checks[] = {
        {0, "chkstatus 1,0,10,1,2", 2}, {1, "chkstatus 1,0,10,1,2", 1},
        {0, "chkstatus 0,0,20,1,2", 1}, {0, "chkstatus 0,0,21,1,2", 2},
        {0, "chkstatus 0,1,1,1,2", 2},  {0, "chkstatus 0,1,0,1,2", 1},
    };
    gnHP(0) = 20;
    gnHP(1) = 8;
    for (const Check& c : checks) {
        gtFlgData.nFlg.Erase();
        gnLRFLG = c.lrflg;
        compile({c.line, "no", "flg 1,1", "end", "no", "flg 2,1"});
        run();
        EXPECT_EQ(flag(c.taken), 1) << c.line << " gnLRFLG=" << c.lrflg;
        EXPECT_EQ(flag(3 - c.taken), 0) << c.line << " gnLRFLG=" << c.lrflg;
    }
    EXPECT_TRUE(boxes.empty());
}

// --- Chance -----------------------------------------------------------------------------

// Over many draws every branch comes up in its share (rnd takes its second label with a
// chance of 3.5/9, rnd2 50 its third with 48.5/99, rndgoto its end labels about half as
// often as the others), and draws within one clock tick repeat: one run makes all four
// draws, which share the tick's number.
TEST_F(Script, ChanceStatementsReachEveryBranchInItsShare) {
    struct Statement {
        std::string keyword;
        int labels;
        std::vector<double> shares;      // expected share of labels 1..n
        int (*label)(int n10, int n100); // label for the draws n = 9r + 1.5 and 99r + 1.5
    };
    std::vector<double> goto10(10, 10 / 99.0);
    goto10.front() = goto10.back() = 9.5 / 99.0;
    const Statement statements[] = {
        {"rnd ", 2, {5.5 / 9, 3.5 / 9}, [](int n, int) { return n < 5 ? 2 : 1; }},
        {"rnd2 50,", 2, {50.5 / 99, 48.5 / 99}, [](int, int n) { return n < 50 ? 2 : 1; }},
        {"rnd2 1,", 2, {1.0, 0.0}, [](int, int) { return 1; }},
        {"rndgoto ", 10, goto10, [](int, int n) { return (n - 1) / 10 + 1; }},
    };
    // Statement i jumps to one of its labels, which stores the label's place in flag i + 1
    // and goes on with the next statement.
    std::vector<std::string> lines = {"goto 1"};
    int label = 0;
    for (int i = 0; i < 4; ++i) {
        lines.push_back("no");
        std::string targets;
        for (int l = 1; l <= statements[i].labels; ++l)
            targets += (l > 1 ? "," : "") + std::to_string(label + 1 + l);
        lines.push_back(statements[i].keyword + targets);
        label += 1 + statements[i].labels;
        for (int l = 1; l <= statements[i].labels; ++l) {
            lines.push_back("no");
            lines.push_back("flg " + std::to_string(i + 1) + "," + std::to_string(l));
            lines.push_back("goto " + std::to_string(label + 1));
        }
    }
    lines.push_back("no");
    compile(lines);

    // One count per clock value; runs that saw the clock move are not counted.
    std::map<float, std::vector<int16_t>> seen;
    std::vector<std::vector<int>> counts(4, std::vector<int>(11, 0));
    int repeats = 0;
    double until = SteadySeconds() + 2.0;
    while (SteadySeconds() < until || seen.size() < 200) {
        float before = float(-TimeOfDay());
        for (int f = 1; f <= 4; ++f) gtFlgData.nFlg(f) = 0;
        ASSERT_EQ(run(), RUN_PAST_LAST);
        if (float(-TimeOfDay()) != before) continue;
        std::vector<int16_t> taken = {flag(1), flag(2), flag(3), flag(4)};
        auto [it, fresh] = seen.emplace(before, taken);
        if (!fresh) {
            ++repeats;
            ASSERT_EQ(it->second, taken) << "draws within one tick differed";
            continue;
        }
        Randomize(before);
        double r = Rnd();
        int n10 = int(std::floor(9 * r + 1.5)), n100 = int(std::floor(99 * r + 1.5));
        for (int i = 0; i < 4; ++i) {
            ++counts[i].at(taken[i]);
            ASSERT_EQ(taken[i], statements[i].label(n10, n100))
                << statements[i].keyword << " r=" << r;
        }
    }
    ASSERT_GT(repeats, 0) << "no two runs fell within one tick";
    const double n = double(seen.size());
    for (int i = 0; i < 4; ++i) {
        const Statement& s = statements[i];
        EXPECT_EQ(counts[i][0], 0) << s.keyword << ": no label reached";
        for (int l = 1; l <= s.labels; ++l) {
            double expected = s.shares[l - 1];
            double sd = std::sqrt(expected * (1 - expected) / n);
            EXPECT_NEAR(counts[i][l] / n, expected, 4 * sd + 0.01)
                << s.keyword << ": label " << l << " over " << n << " draws";
            if (expected > 0) {
                EXPECT_GT(counts[i][l], 0) << s.keyword << ": label " << l;
            }
        }
    }
    EXPECT_TRUE(boxes.empty());
}

// --- Sound and music ------------------------------------------------------------------------

TEST_F(Script, SoundStatementsLoadPlayAndStopTheirChannels) {
    openMixer();
    gnSlotChr(0) = 7;
    gnSlotChr(1) = 12;
    gnSlotWav(0, 3) = 5;
    gnSlotWav(1, 3) = 9;
    gnSlotWav(0, 31) = 11;
    dir.write("Data/Proj/CH0705.WAV", audiofix::SineWav(0.05));
    dir.write("Data/Proj/CH1209.WAV", audiofix::SineWav(0.05));
    dir.write("Data/Proj/CH2011.WAV", audiofix::SineWav(0.05));
    dir.write("Data/Proj/CH2142.WAV", audiofix::SineWav(0.05));
    struct Case {
        int16_t lrflg;
        std::string line;
        std::string file; // relative to the data folder; "" = not loaded
    };
    const Case cases[] = {
        {0, "wave 0,2,-1,2", "WAV\\SE0002.WAV"},
        {0, "wave 0,2,0,3", "Proj\\CH0705.WAV"},
        {1, "wave 0,2,0,3", "Proj\\CH1209.WAV"},
        {0, "wave 0,2,1,3", "Proj\\CH1209.WAV"},
        {1, "wave 0,2,1,3", "Proj\\CH0705.WAV"},
        {0, "wave 0,2,5,3", "Proj\\CH0705.WAV"},
        {0, "chwave 0,2,20,31", "Proj\\CH2011.WAV"},
        {0, "chwave2 0,2,21,42", "Proj\\CH2142.WAV"},
        {0, "wave 0,2,-1,9", ""},
        {0, "chwave 0,2,20,3", ""},
    };
    for (const Case& c : cases) {
        gnLRFLG = c.lrflg;
        gnSEOK(2) = VB_FALSE;
        gtSE(2) = {3, "old"};
        compile({c.line});
        run();
        if (c.file.empty()) {
            EXPECT_EQ(gnSEOK(2), VB_FALSE) << c.line;
            EXPECT_EQ(gtSE(2).sPath, "old") << c.line;
            continue;
        }
        EXPECT_EQ(gnSEOK(2), VB_TRUE) << c.line;
        EXPECT_EQ(gtSE(2).sPath, PathJoin(gsDataPath, LCase(c.file))) << c.line;
        EXPECT_EQ(gtSE(2).nLoop, 0) << c.line;
        EXPECT_NE(gnWaveHandle(2), 0) << c.line;
    }

    // A load of a missing file, then a play: nothing sounds. A stop on a channel never
    // loaded is harmless and leaves it not loaded.
    int plays = WaveMixPlaysStarted();
    compile({"wave 0,4,-1,77", "wave 1,4,0,0", "chwave 1,4,0,0", "chwave2 1,4,0,0", //
             "wave 2,5,0,0", "wave 1,5,0,0"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(WaveMixPlaysStarted(), plays);
    EXPECT_EQ(gnSEOK(4), VB_FALSE);
    EXPECT_EQ(gnSEOK(5), VB_FALSE);

    // Every sound statement plays and stops; a stopped channel needs a new load.
    compile({"wave 0,3,-1,1", "wave 1,3,0,0", "chwave 1,3,0,0", "chwave2 1,3,0,0", "wave 9,3,0,0",
             "chwave2 2,3,0,0", "wave 1,3,0,0"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(WaveMixPlaysStarted(), plays + 3);
    EXPECT_EQ(gnSEOK(3), VB_FALSE);
    EXPECT_FALSE(WaveMixChannelPlaying(3));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Script, MidiNamesThePieceThenPlaysAndStopsIt) {
    LoadFrmMAIN();
    dir.write("Data/MUSIC/MUSIC03.MID", audiofix::OneNoteMidi(1.0, 2.0));
    dir.write("Data/MUSIC/MUSIC04.MID", audiofix::OneNoteMidi(1.0, 2.0));
    // Action 1 before any action 0 plays the piece gsMusicFile names.
    gsMusicFile = PathJoin(gsDataPath, "MUSIC\\MUSIC04.MID");
    compile({"midi 1,0"});
    run();
    SendMci(MCI_STATUS_MODE);
    EXPECT_EQ(gsMciReply, "playing");

    // Action 0 stops the music and names file 03 without starting it; action 1 plays it.
    compile({"midi 0,3"});
    run();
    EXPECT_EQ(gsMusicFile, PathJoin(gsDataPath, "MUSIC\\MUSIC03.MID"));
    SendMci(MCI_STATUS_MODE);
    EXPECT_NE(gsMciReply, "playing");
    compile({"midi 1,9"});
    run();
    EXPECT_EQ(gsMusicFile, PathJoin(gsDataPath, "MUSIC\\MUSIC03.MID"));
    EXPECT_TRUE(MidiIsOpen());
    SendMci(MCI_STATUS_MODE);
    EXPECT_EQ(gsMciReply, "playing");
    EXPECT_TRUE(frmMAIN->tmrMUSIC.Enabled());

    // Any other action does nothing; action 2 stops.
    compile({"midi 5,4"});
    run();
    SendMci(MCI_STATUS_MODE);
    EXPECT_EQ(gsMciReply, "playing");
    compile({"midi 2,0"});
    run();
    EXPECT_FALSE(frmMAIN->tmrMUSIC.Enabled());
    EXPECT_EQ(gsMusicFile, PathJoin(gsDataPath, "MUSIC\\MUSIC03.MID"));
    EXPECT_TRUE(boxes.empty());
}

// --- Waits and screen statements -------------------------------------------------------------

TEST_F(Script, WaitsLastTheirTimeAndScreenStatementsTakeTheirCells) {
    compile({"wait 3", "miriwait 150", "flg 1,1"});
    UseManualClock();
    ToWholeSecond();
    double start = SteadySeconds();
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_NEAR(SteadySeconds() - start, 0.3 + 0.15, 0.01);
    EXPECT_EQ(flag(1), 1);

    // Kinds without a set-up do nothing; every statement leaves pc on its last cell.
    compile({"ginit 9", "ginit -1", "flash 0", "flg 2,1"});
    EXPECT_EQ(run(), RUN_PAST_LAST);
    EXPECT_EQ(flag(2), 1);
    EXPECT_TRUE(boxes.empty());
}
