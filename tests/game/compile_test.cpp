// The script compiler: statements, argument kinds, labels, the battle tables and the
// reporting of a faulty line.
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modCompile.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

template <typename T> std::vector<T> items(const VbArray<T>& a) {
    EXPECT_EQ(a.LBound(), 0);
    return std::vector<T>(a.begin(), a.end());
}
using Cells = std::vector<int16_t>;
using Texts = std::vector<std::string>;

struct Compile : GameTest {
    TempDir dir;
    tScript scr;
    int16_t nCount = 0;
    std::vector<MsgBoxCall> boxes;

    void SetUp() override {
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return int(MR_OK);
        });
    }
    void TearDown() override { SetMsgBoxResponder(nullptr); }

    // Writes the lines as a script file (CP932, CR LF) and compiles it.
    void compileFile(const std::vector<std::string>& lines, int16_t side = 0) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        std::string path = dir.write("SCRIPT.TXT", Cp932FromUtf8(text));
        CompileScript(path, nCount, scr.nLabel, scr.nCode, scr.sText, side);
    }
    // Compiles one line; returns the runtime error's number, 0 when it compiled.
    int compileLine(const std::string& line, int16_t side = 0) {
        int error = 0;
        Try([&] { CompileLine(line, nCount, scr.nLabel, scr.nCode, scr.sText, side); },
            [&](const RuntimeError& e) { error = e.number; });
        return error;
    }
    void expectEmpty() {
        EXPECT_EQ(items(scr.nCode), Cells{0});
        EXPECT_EQ(items(scr.nLabel), Cells{0});
        EXPECT_EQ(items(scr.sText), Texts{""});
        EXPECT_EQ(nCount, 0);
    }
};

TEST_F(Compile, MissingOrEmptyFileIsTheEmptyScript) {
    gnNumCmd = 3;
    CompileScript(dir.str() + "/NONE.TXT", nCount, scr.nLabel, scr.nCode, scr.sText, 0);
    EXPECT_EQ(gnNumCmd, 0);
    expectEmpty();
    compileFile({});
    expectEmpty();
    compileFile({"", "remarks only", "   "});
    expectEmpty();
    EXPECT_TRUE(boxes.empty());
}

// Every statement: its opcode and its argument cells in field order.
TEST_F(Compile, EveryStatementEmitsItsOpcodeAndCells) {
    struct Case {
        std::string line;
        Cells cells;
    };
    const Case cases[] = {
        {"load 3,5", {1001, 3, 5}},
        {"goto 2", {1002, 2}},
        {"gosub 4", {1003, 4}},
        {"exit", {1004}},
        {"end", {1005}},
        {"wait 10", {1010, 10}},
        {"keywait", {1011}},
        {"miriwait 70", {1012, 70}},
        {"loop 3", {1020, 3}},
        {"endloop", {1021}},
        {"gload 2,101,1,1", {2000, 2, 101, 1, 1}},
        {"gput 0,0,480,240,2,0,0,480,240,3,0", {2001, 0, 0, 480, 240, 2, 0, 0, 480, 240, 3, 0}},
        {"chrput 1,1,50,120,100,100,3", {2002, 1, 1, 50, 120, 100, 100, 3}},
        {"ginit 1", {2003, 1}},
        {"msg 0,12,,,,1,0", {2004, 0, 12, 0, 0, 0, 1, 0}},
        {"flash 2", {2005, 2}},
        {"msgbox 0,20,60,260,80,1", {2006, 0, 20, 60, 260, 80, 1}},
        {"chrmsgbox 0,12,280,62", {2007, 0, 12, 280, 62}},
        {"chrmsg 0,,,,0,0", {2008, 0, 0, 0, 0, 0, 0}},
        {"msgstack 3,,,", {2009, 3, 0, 0, 0}},
        {"wave 0,5,-1,22", {3000, 0, 5, -1, 22}},
        {"midi 0,6", {3001, 0, 6}},
        {"chwave 0,6,12,3", {3010, 0, 6, 12, 3}},
        {"chwave2 1,6,12,31", {3011, 1, 6, 12, 31}},
        {"select ,,,,1,2,3,4", {4000, 0, 0, 0, 0, 1, 2, 3, 4}},
        {"flg 201,1", {4001, 201, 1}},
        {"chkflg 201,1,2", {4002, 201, 1, 2}},
        {"status 0,0,-5,0", {4003, 0, 0, -5, 0}},
        {"chkstatus 1,0,10,4,5", {4004, 1, 0, 10, 4, 5}},
        {"rnd 1,2", {4005, 1, 2}},
        {"rnd2 30,1,2", {4006, 30, 1, 2}},
        {"rndgoto 1,2,3,4,5,6,7,8,9,10", {4007, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"ending 7", {5001, 7}},
        {"autoload 100", {5010, 100}},
        {"autosave 100,2,7", {5011, 100, 2, 7}},
        {"flgclr 3,9", {OP_FLGCLR, 3, 9}},
        {"advchrset 1,6,1,-1,0,2,12,3", {6000, 1, 6, 1, -1, 0, 2, 12, 3}},
        {"advmsgbox 1,0,,,", {6001, 1, 0, 0, 0, 0}},
        {"battle 4,2,0,31,0,a,29,1,b,6,7", {8000, 4, 2, 0, 31, 0, 1, 29, 1, 2, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        scr = tScript{};
        nCount = 0;
        ASSERT_EQ(compileLine(c.line), 0);
        Cells want{0};
        want.insert(want.end(), c.cells.begin(), c.cells.end());
        EXPECT_EQ(items(scr.nCode), want);
        EXPECT_EQ(nCount, int(want.size()) - 1);
        EXPECT_EQ(items(scr.nLabel), Cells{0});
        // The table the interpreter steps by gives the same cells (battle is the story's own).
        if (c.cells[0] != OP_BATTLE) {
            EXPECT_EQ(OperandCells(c.cells[0]), int(c.cells.size()) - 1);
        }
    }
    // Fields beyond those a statement uses are ignored.
    scr = tScript{};
    nCount = 0;
    ASSERT_EQ(compileLine("goto 2,3,4"), 0);
    EXPECT_EQ(items(scr.nCode), (Cells{0, 1002, 2}));
}

TEST_F(Compile, LabelsCountTheNoLinesInFileOrder) {
    compileFile({"wait 1", "no 5", "goto 1", "NO", "No whatever", "end"});
    EXPECT_EQ(items(scr.nCode), (Cells{0, 1010, 1, 1000, 1002, 1, 1000, 1000, 1005}));
    EXPECT_EQ(items(scr.nLabel), (Cells{0, 3, 6, 7}));
    EXPECT_EQ(nCount, 8);
    // A new file numbers its labels from 1 again (the caller starts a fresh script).
    scr = tScript{};
    nCount = 0;
    compileFile({"no 9", "end"});
    EXPECT_EQ(items(scr.nLabel), (Cells{0, 1}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Compile, KeywordIsTheTextBeforeTheFirstSpaceInAnyCase) {
    compileFile({
        "  GoTo 2  ",      // capitals and surrounding blanks
        "goto\t3",         // a tab does not separate: one unknown keyword
        "end of the talk", // a remark that starts with a keyword compiles
        "wait10",          // no space: the keyword "wait10"
        "ｍｓｇ 0,12",     // full-width letters are another word
        "@goto 1",
    });
    EXPECT_EQ(items(scr.nCode), (Cells{0, 1002, 2, 1005}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Compile, NumberFieldsConvertTo16BitOrFail) {
    struct Case {
        std::string field;
        int value; // when error is 0
        int error;
    };
    const Case cases[] = {
        {"12", 12, 0},
        {"  -7  ", -7, 0},
        {"2.5", 2, 0},
        {"3.5", 4, 0},
        {"-32768", -32768, 0},
        {"32767", 32767, 0},
        {"", 0, ERR_TYPE_MISMATCH},
        {"   ", 0, ERR_TYPE_MISMATCH},
        {"abc", 0, ERR_TYPE_MISMATCH},
        {"1 2", 0, ERR_TYPE_MISMATCH},
        {"32768", 0, ERR_OVERFLOW},
        {"-32769", 0, ERR_OVERFLOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.field + "]");
        scr = tScript{};
        nCount = 0;
        EXPECT_EQ(compileLine("wait " + c.field), c.error);
        if (c.error == 0)
            EXPECT_EQ(items(scr.nCode), (Cells{0, 1010, int16_t(c.value)}));
        else
            EXPECT_EQ(items(scr.nCode), Cells{0});
    }
}

TEST_F(Compile, TextFieldsAndTheLenientLastNumber) {
    // msg (T texts, V entry): full-width indent kept as written, half-width blanks trimmed,
    // blanks only give cell 0; the absent seventh field gives 0.
    ASSERT_EQ(compileLine("msg 0,12,　字下げ ,  前後  ,   ,1"), 0);
    EXPECT_EQ(items(scr.nCode), (Cells{0, 2004, 0, 12, 1, 2, 0, 1, 0}));
    EXPECT_EQ(items(scr.sText), (Texts{"", "　字下げ ", "前後"}));
    // A lone full-width space is not an indent; its trimmed text is still not empty.
    ASSERT_EQ(compileLine("msgstack 1,　, 　あ ,x"), 0);
    EXPECT_EQ(items(scr.sText), (Texts{"", "　字下げ ", "前後", "　", "　あ", "x"}));
    // chrmsg (Tt texts): always trimmed, even after a full-width indent.
    scr = tScript{};
    nCount = 0;
    ASSERT_EQ(compileLine("chrmsg 2,　語る ,, ,1,3abc"), 0);
    EXPECT_EQ(items(scr.nCode), (Cells{0, 2008, 2, 1, 0, 0, 1, 3}));
    EXPECT_EQ(items(scr.sText), (Texts{"", "　語る"}));
    // V: no leading number is 0.
    ASSERT_EQ(compileLine("chrmsg 0,,,,0,x"), 0);
    EXPECT_EQ(scr.nCode(nCount), 0);
    // select (Tt) and advmsgbox (T).
    scr = tScript{};
    nCount = 0;
    ASSERT_EQ(compileLine("select どうする？ , はい,いいえ,,1,2,0,0"), 0);
    ASSERT_EQ(compileLine("advmsgbox 1,0,　一,二 ,"), 0);
    EXPECT_EQ(items(scr.nCode), (Cells{0, 4000, 1, 2, 3, 0, 1, 2, 0, 0, 6001, 1, 0, 4, 5, 0}));
    EXPECT_EQ(items(scr.sText), (Texts{"", "どうする？", "はい", "いいえ", "　一", "二"}));
}

TEST_F(Compile, MsgNeedsItsKeyWaitField) {
    EXPECT_EQ(compileLine("msg 0,12,あ"), ERR_TYPE_MISMATCH);
    EXPECT_EQ(items(scr.nCode), Cells{0});
    EXPECT_EQ(items(scr.sText), Texts{""});
    EXPECT_EQ(compileLine("msg 0,12,あ,,,0"), 0);
    EXPECT_EQ(items(scr.nCode), (Cells{0, 2004, 0, 12, 1, 0, 0, 0, 0}));
}

// The first faulty line ends the file: three-line critical box, earlier lines kept, the
// faulty line leaves no cell, label or text.
TEST_F(Compile, FaultyLineStopsTheFileWithTheCompileMessage) {
    struct Case {
        std::string line;
        std::string description;
    };
    const Case cases[] = {
        {"  goto  ", "型が一致しません。"},
        {"msg 0,12,あ,い,う,x,0", "型が一致しません。"},
        {"gput 0,0,480,240,2,0,0,480,240,3,99999", "オーバーフローしました。"},
        {"chrdemo 65,1", "インデックスが有効範囲にありません。"},
        {"battle 4,2,0,31,0,a,29,1,b,6,", "型が一致しません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        scr = tScript{};
        nCount = 0;
        boxes.clear();
        compileFile({"msg 0,12,前,,,0", "no 1", c.line, "no 2", "wait 2"});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "ｽｸﾘﾌﾟﾄｺﾝﾊﾟｲﾙｴﾗｰ\r\n" + c.description + "\r\n" + c.line + "\r\n" +
                                     ShownPath(dir.str() + "/SCRIPT.TXT"));
        EXPECT_EQ(boxes[0].style, MB_CRITICAL);
        EXPECT_EQ(boxes[0].title, AppTitle());
        EXPECT_EQ(items(scr.nCode), (Cells{0, 2004, 0, 12, 1, 0, 0, 0, 0, 1000}));
        EXPECT_EQ(items(scr.nLabel), (Cells{0, 9}));
        EXPECT_EQ(items(scr.sText), (Texts{"", "前"}));
        EXPECT_EQ(nCount, 9);
    }
}

// Both sides of a battle between two of the same character compile the same file, and every
// battle compiles it again: its fault is shown the first time only, the compilation still
// stops at it each time, and a line changed to a new fault is shown.
TEST_F(Compile, AFaultIsShownOnceInARun) {
    const std::vector<std::string> lines{"no 1", "gput 0,0,480,2", "no 2"};
    for (int16_t side : {0, 1, 0}) {
        scr = tScript{};
        nCount = 0;
        compileFile(lines, side);
        EXPECT_EQ(items(scr.nLabel), (Cells{0, 1})) << side;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("gput 0,0,480,2"), std::string::npos);
    scr = tScript{};
    nCount = 0;
    compileFile({"no 1", "gput 0,0,480,3"});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find("gput 0,0,480,3"), std::string::npos);
}

TEST_F(Compile, CommandLinesFillTheirSidesTable) {
    compileFile({"COMMAND Jab ,-9,3,1", "no 1", "command キック,4,5,2", "end"}, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(gnNumCmd, 2);
    EXPECT_EQ(gtCommand(1, 0).sName, "jab ");
    EXPECT_EQ(gtCommand(1, 0).nLo, -9);
    EXPECT_EQ(gtCommand(1, 0).nHi, 3);
    EXPECT_EQ(gtCommand(1, 0).nScrNo, 1);
    EXPECT_EQ(gtCommand(1, 1).sName, "キック");
    EXPECT_EQ(gtCommand(1, 1).nScrNo, 2);
    EXPECT_EQ(gtCommand(0, 0).sName, "");
    // Commands emit no code.
    EXPECT_EQ(items(scr.nCode), (Cells{0, 1000, 1005}));
    // The count restarts with every file: side 0 fills from its entry 0.
    scr = tScript{};
    nCount = 0;
    compileFile({"command a,1,2,3"}, 0);
    EXPECT_EQ(gnNumCmd, 1);
    EXPECT_EQ(gtCommand(0, 0).sName, "a");
}

TEST_F(Compile, SeventhCommandIsOutOfRangeAndTheSixStay) {
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i)
        lines.push_back("command c" + std::to_string(i) + "," + std::to_string(i) + ",9,1");
    lines.push_back("end");
    compileFile(lines, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "ｽｸﾘﾌﾟﾄｺﾝﾊﾟｲﾙｴﾗｰ\r\nインデックスが有効範囲にありません。\r\ncommand c6,6,9,1\r\n" +
                  ShownPath(dir.str() + "/SCRIPT.TXT"));
    EXPECT_EQ(gnNumCmd, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gtCommand(0, i).sName, "c" + std::to_string(i));
    EXPECT_EQ(items(scr.nCode), Cells{0});
    // A side outside 0..1 has no table.
    EXPECT_EQ(compileLine("command x,1,2,3", 2), ERR_SUBSCRIPT);
    // A faulty number leaves the entry and the count alone.
    gnNumCmd = 0;
    EXPECT_EQ(compileLine("command x,1,,3", 0), ERR_TYPE_MISMATCH);
    EXPECT_EQ(gnNumCmd, 0);
    EXPECT_EQ(gtCommand(0, 0).sName, "c0");
}

TEST_F(Compile, ChrdemoSetsTheDemoLabelOfAnOpponent) {
    EXPECT_EQ(compileLine("ChrDemo 0,1"), 0);
    EXPECT_EQ(compileLine("chrdemo 64, 65 "), 0);
    EXPECT_EQ(compileLine("chrdemo 5.5,3"), 0); // rounds to 6
    EXPECT_EQ(gnDemoLabel(0), 1);
    EXPECT_EQ(gnDemoLabel(64), 65);
    EXPECT_EQ(gnDemoLabel(6), 3);
    EXPECT_EQ(gnDemoLabel(5), -1);
    // The index is a 32-bit number: far out is out of range, not an overflow.
    EXPECT_EQ(compileLine("chrdemo -1,1"), ERR_SUBSCRIPT);
    EXPECT_EQ(compileLine("chrdemo 70000,1"), ERR_SUBSCRIPT);
    EXPECT_EQ(compileLine("chrdemo 3,"), ERR_TYPE_MISMATCH);
    EXPECT_EQ(gnDemoLabel(3), -1);
    EXPECT_EQ(items(scr.nCode), Cells{0});
}

TEST_F(Compile, BattleAlgorithmTextsAreAlwaysNewLowerCaseTexts) {
    ASSERT_EQ(compileLine("BATTLE 4,2,0,31,0,,129,1, Fast AI ,6,7"), 0);
    EXPECT_EQ(items(scr.nCode), (Cells{0, 8000, 4, 2, 0, 31, 0, 1, 129, 1, 2, 6, 7}));
    EXPECT_EQ(items(scr.sText), (Texts{"", "", " fast ai "}));
}

TEST_F(Compile, ScriptHoldsAtMost32767CellsAndTexts) {
    for (int i = 0; i < 16383; ++i) ASSERT_EQ(compileLine("wait 1"), 0);
    EXPECT_EQ(nCount, 32766);
    EXPECT_EQ(compileLine("wait 1"), ERR_OVERFLOW);
    EXPECT_EQ(scr.nCode.UBound(), 32766);
    EXPECT_EQ(compileLine("no"), 0);
    EXPECT_EQ(nCount, 32767);
    EXPECT_EQ(compileLine("no"), ERR_OVERFLOW);
    EXPECT_EQ(compileLine("end"), ERR_OVERFLOW);
    EXPECT_EQ(scr.nLabel.UBound(), 1);
    EXPECT_EQ(scr.nCode.UBound(), 32767);

    scr = tScript{};
    nCount = 0;
    scr.sText.ReDimPreserve(32766);
    EXPECT_EQ(compileLine("msgstack 1,a,b"), ERR_OVERFLOW);
    EXPECT_EQ(scr.sText.UBound(), 32766);
    EXPECT_EQ(items(scr.nCode), Cells{0});
    EXPECT_EQ(compileLine("msgstack 1,a"), 0);
    EXPECT_EQ(scr.sText(32767), "a");
}

TEST_F(Compile, ShiftJisFileAndLineEnds) {
    // A Japanese text survives the code page; the last line needs no line end.
    std::string path =
        dir.write("S.TXT", Cp932FromUtf8("msg 0,12,ついに 決勝戦。,,,1,0\r\nno 1\r\ngoto 1"));
    CompileScript(path, nCount, scr.nLabel, scr.nCode, scr.sText, 0);
    EXPECT_EQ(items(scr.sText), (Texts{"", "ついに 決勝戦。"}));
    EXPECT_EQ(items(scr.nCode), (Cells{0, 2004, 0, 12, 1, 0, 0, 1, 0, 1000, 1002, 1}));
    EXPECT_TRUE(boxes.empty());
}

// Every script of the demo data compiles without a message, and the labels that its
// command and demo tables name exist.
TEST_F(Compile, EveryDemoScriptCompiles) {
    const std::string data = KEYDUEL_DEMO_DIR;
    ASSERT_TRUE(fs::is_regular_file(data + "/PROJVAVUZO2.TXT")) << data;
    TextReader list(data + "/PROJVAVUZO2.TXT");
    list.ReadField();
    const std::string project = list.ReadField();
    NoMessageBoxes noBoxes;
    int scripts = 0;
    for (const std::string& name : ListDir(PathJoin(data, project + "\\*.TXT"))) {
        std::string upper = UCase(name);
        bool battle = upper.rfind("SCR", 0) == 0, demo = upper.rfind("DEMO", 0) == 0;
        if (!battle && !demo && upper.rfind("STORY", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++scripts;
        scr = tScript{};
        nCount = 0;
        gtCommand.Erase();
        for (int16_t& v : gnDemoLabel) v = -1;
        CompileScript(PathJoin(data, project + "\\" + name), nCount, scr.nLabel, scr.nCode,
                      scr.sText, 0);
        EXPECT_GT(nCount, 0);
        EXPECT_EQ(scr.nCode.UBound(), nCount);
        for (int l = 1; l <= scr.nLabel.UBound(); ++l) EXPECT_EQ(scr.nCode(scr.nLabel(l)), OP_NO);
        if (battle) {
            EXPECT_EQ(gnNumCmd, 6);
            for (int i = 0; i < 6; ++i) {
                EXPECT_NE(gtCommand(0, i).sName, "");
                EXPECT_GE(gtCommand(0, i).nScrNo, 1);
                EXPECT_LE(gtCommand(0, i).nScrNo, scr.nLabel.UBound());
            }
        }
        if (demo) {
            for (int16_t l : gnDemoLabel) EXPECT_LE(l, scr.nLabel.UBound());
        }
    }
    EXPECT_GT(scripts, 0);
}

} // namespace
