// Battle animation and demo scripts on the demo data's characters: loading a side with its
// script and command table, the variant files, the demo labels, and running a talk.
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modANIME.h"
#include "game/script/modCompile.h"
#include "game/script/modSCRIPT.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/InputScript.h"
#include "tests/game/MainWindow.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string DEMO = KEYDUEL_DEMO_DIR;

// The demo data's first six commands of character 3, as compiled (lower case).
const std::vector<std::string> CHR03_COMMANDS = {
    "ぶちかまし", "げんこつ", "タックル", "ジャンププレス", "大ぶり連打", "ギガントハンマー"};

struct Anime : GameTest {
    TempDir dir;
    std::vector<MsgBoxCall> boxes;

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        gsDataPath = DEMO;
        gsProject = "DUEL";
        gnMaxChr = 64;
        gnStage = 0;
        gsChrPoints = std::string(128, '0');
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return int(MR_OK);
        });
    }
    void TearDown() override { SetMsgBoxResponder(nullptr); }
    // A data folder in the temporary folder with the demo's text files of these characters
    // and the given script files (CP932, CR LF) beside them.
    void privateData(const std::vector<int>& chars,
                     const std::vector<std::pair<std::string, std::vector<std::string>>>& files) {
        const fs::path from = fs::path(DEMO) / "DUEL";
        const fs::path to = dir.path / "Data" / "DUEL";
        fs::create_directories(to);
        for (int c : chars)
            for (const char* kind : {"CHR", "MSG", "SCR", "DEMO"}) {
                std::string name = kind + ZeroPad(c, 2) + ".TXT";
                if (fs::exists(from / name)) fs::copy_file(from / name, to / name);
            }
        for (const auto& [name, lines] : files) {
            std::string text;
            for (const std::string& l : lines) text += l + "\r\n";
            dir.write("Data/DUEL/" + name, Cp932FromUtf8(text));
        }
        gsDataPath = (dir.path / "Data").string();
    }
    void load(int16_t chr, int16_t variant, int16_t side) {
        tScript& s = gtBattleScr(side);
        LoadAnimeScript(chr, variant, s.nLabel, s.nCode, s.sText, side, 0);
    }
    void loadDemo(int16_t chr, int16_t variant = 0) {
        LoadAnimeScript(chr, variant, gtDemoScr.nLabel, gtDemoScr.nCode, gtDemoScr.sText, 0, -1);
    }
    std::vector<std::string> commandNames(int side) {
        std::vector<std::string> names;
        for (int n = 0; n <= 5; ++n) names.push_back(gtCommand(side, n).sName);
        return names;
    }
};

} // namespace

TEST_F(Anime, BattleScriptLoadsTheSideAndItsCommands) {
    gnLRFLG = 1;
    load(3, 0, 0);
    EXPECT_EQ(gnLRFLG, 0);
    EXPECT_EQ(commandNames(0), CHR03_COMMANDS);
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(gtCommand(0, n).nScrNo, n + 1) << n;
    EXPECT_EQ(gtCommand(0, 0).nLo, -9);
    EXPECT_EQ(gtCommand(0, 0).nHi, 3);
    EXPECT_GE(gtBattleScr(0).nLabel.UBound(), 6);
    EXPECT_EQ(gtBattleScr(0).nCode(gtBattleScr(0).nLabel(1)), 1000);

    // The other side: its own slot, table and script; side 0 keeps everything.
    const int16_t cells0 = int16_t(gtBattleScr(0).nCode.UBound());
    load(5, 0, 1);
    EXPECT_EQ(gnLRFLG, 1);
    EXPECT_NE(commandNames(1), CHR03_COMMANDS);
    EXPECT_NE(gtCommand(1, 0).sName, "");
    EXPECT_EQ(commandNames(0), CHR03_COMMANDS);
    EXPECT_EQ(gtBattleScr(0).nCode.UBound(), cells0);
    EXPECT_NE(gsChrText(1, 0), "");
    EXPECT_NE(gsChrText(1, 0), gsChrText(0, 0));
    EXPECT_TRUE(boxes.empty());
}

// Variants 1 and 2 use SCRnnB.TXT and SCRnnC.TXT, or the plain file when theirs is missing.
TEST_F(Anime, VariantFilesFallBackToThePlainOne) {
    // The demo data has no variant scripts: variant 2 of character 3 gets SCR03.TXT.
    load(3, 2, 0);
    EXPECT_EQ(commandNames(0), CHR03_COMMANDS);
    EXPECT_TRUE(boxes.empty());

    privateData({3}, {{"SCR03B.TXT", {"command b-only,1,2,3", "no", "end"}},
                      {"DEMO03C.TXT", {"chrdemo 9,1", "no", "end"}}});
    load(3, 1, 1);
    EXPECT_EQ(gtCommand(1, 0).sName, "b-only");
    EXPECT_EQ(gtCommand(1, 1).sName, "");
    load(3, 2, 1);
    EXPECT_EQ(commandNames(1), CHR03_COMMANDS);
    loadDemo(3, 2);
    EXPECT_EQ(gnDemoLabel(9), 1);
    EXPECT_EQ(gnDemoLabel(0), -1);
    loadDemo(3, 1);
    EXPECT_EQ(gnDemoLabel(9), 10); // DEMO03.TXT: chrdemo n, n + 1
    EXPECT_TRUE(boxes.empty());
}

// A seventh command line stops the compilation with the subscript message; the first six
// commands stay, and a side's table is rebuilt, not added to, by the next load.
TEST_F(Anime, ASeventhCommandStopsTheCompilationAndKeepsTheFirstSix) {
    std::vector<std::string> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back("command Move" + std::to_string(i) + "," + std::to_string(i) + ",9," +
                        std::to_string(i));
    seven.insert(seven.begin(), "no");
    seven.push_back("no");
    seven.push_back("flg 1,1");
    privateData({3}, {{"SCR03C.TXT", seven}, {"SCR03B.TXT", {"command only,0,1,1"}}});
    load(3, 2, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ｽｸﾘﾌﾟﾄｺﾝﾊﾟｲﾙｴﾗｰ\r\nインデックスが有効範囲にありません。\r\n"
                             "command Move7,7,9,7\r\n" +
                                 ShownPath(PathJoin(gsDataPath, gsProject + "\\SCR03C.TXT")));
    EXPECT_EQ(boxes[0].style, MB_CRITICAL);
    for (int n = 0; n <= 5; ++n) {
        EXPECT_EQ(gtCommand(0, n).sName, "move" + std::to_string(n + 1)) << n;
        EXPECT_EQ(gtCommand(0, n).nScrNo, n + 1) << n;
    }
    EXPECT_EQ(gtBattleScr(0).nLabel.UBound(), 1); // nothing after the faulty line

    load(3, 1, 0);
    EXPECT_EQ(gtCommand(0, 0).sName, "only");
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(gtCommand(0, n).sName, "") << n;
    EXPECT_EQ(gtCommand(0, 5).nScrNo, 0);
    EXPECT_EQ(boxes.size(), 1u);
}

// The demo script: every label reset to -1 first, then one per chrdemo line; side 0 is
// loaded afresh and speaks.
TEST_F(Anime, DemoScriptSetsItsLabelsAndReloadsSlotZero) {
    for (int16_t& v : gnDemoLabel) v = 7;
    gnLRFLG = 1;
    gsChrText(0, 0) = "someone else";
    gtCommand(0, 2).sName = "kept";
    loadDemo(3);
    EXPECT_EQ(gnLRFLG, 0);
    EXPECT_NE(gsChrText(0, 0), "someone else");
    EXPECT_NE(gsChrText(0, 0), "");
    for (int n = 0; n <= 64; ++n) EXPECT_EQ(gnDemoLabel(n), n <= 31 ? n + 1 : -1) << n;
    EXPECT_EQ(gtCommand(0, 2).sName, "kept"); // the demo script has no commands of its own
    EXPECT_GE(gtDemoScr.nLabel.UBound(), 32);
    EXPECT_TRUE(boxes.empty());
}

// A missing script is the empty one: no commands, and a label above 0 is reported with the
// side that was loaded.
TEST_F(Anime, AMissingScriptLeavesTheSideWithoutCommands) {
    privateData({3}, {});
    fs::remove(dir.path / "Data" / "DUEL" / "SCR03.TXT");
    gtCommand(1, 0).sName = "old";
    load(3, 0, 1);
    EXPECT_EQ(commandNames(1), std::vector<std::string>(6, ""));
    EXPECT_EQ(gtBattleScr(1).nCode.UBound(), 0);
    EXPECT_TRUE(boxes.empty());
    RunAnimeScript(gtBattleScr(1).nLabel, gtBattleScr(1).nCode, gtBattleScr(1).sText, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ｽｸﾘﾌﾟﾄﾌｧｲﾙｴﾗｰです\r\nSCRNO=1 gnLRFLG=1");
}

// The battle runner knows no story statement: their cells are read one by one, and a
// runtime error ends the run and the battle goes on.
TEST_F(Anime, RunAnimeScriptPassesOverStoryStatementsAndReportsErrors) {
    privateData(
        {3}, {{"SCR03.TXT",
               {"command one,0,1,1", "no", "load 4001,5", "autosave 4001,6,1", "autoload 7",
                "battle 1,2,3,4,5,a,6,7,b,1,1", "flg 7,1", "end", "no", "flg 1025,1", "flg 8,1"}}});
    load(3, 0, 0);
    tScript& s = gtBattleScr(0);
    RunAnimeScript(s.nLabel, s.nCode, s.sText, 1);
    // load 4001,5 holds "flg 5," and takes the opcode 5011 as its value; autosave's cells
    // hold "flg 6,1"; autoload and battle hold no opcode with a statement.
    EXPECT_EQ(gtFlgData.nFlg(5), 5011);
    EXPECT_EQ(gtFlgData.nFlg(6), 1);
    EXPECT_EQ(gtFlgData.nFlg(7), 1);
    EXPECT_TRUE(boxes.empty());

    RunAnimeScript(s.nLabel, s.nCode, s.sText, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ｽｸﾘﾌﾟﾄｴﾗｰインデックスが有効範囲にありません。");
    EXPECT_EQ(gtFlgData.nFlg(8), 0);
}

// Esc during the opening talk (skipping enabled) hides the surface of role 0 and ends the
// talk at its next statement.
TEST_F(Anime, EscDuringTheOpeningTalkEndsIt) {
    tFrmMAIN& m = ShownMainWindow();
    privateData({3, 5}, {{"DEMO03.TXT",
                          {"chrdemo 5,2", "no", "flg 9,1", "end", "no", "wave 0,6,0,7",
                           "miriwait 1500", "flg 1,1", "miriwait 1500", "flg 2,1", "end"}}});
    loadDemo(3);
    load(5, 0, 1);
    gnSlotChr(0) = 3;
    gnSlotChr(1) = 5;
    ASSERT_EQ(gnDemoLabel(gnSlotChr(1)), 2);
    m.PIC(gnLayer(0)).SetVisible(true);

    UseManualClock();
    ToWholeSecond();
    InputScript input;
    input.at(0.3, [&] { SendHostKey(m.form, "Esc", true); });
    input.at(0.35, [&] { SendHostKey(m.form, "Esc", false); });
    double start = SteadySeconds();
    input.run([&] {
        gnSkipEnable = VB_TRUE;
        gnLRFLG = 0;
        RunAnimeScript(gtDemoScr.nLabel, gtDemoScr.nCode, gtDemoScr.sText,
                       gnDemoLabel(gnSlotChr(1)));
        gnSkipEnable = VB_FALSE;
        return 0;
    });
    EXPECT_NEAR(SteadySeconds() - start, 0.3, 0.05); // ends at the Esc
    EXPECT_EQ(gtFlgData.nFlg(1), 0);
    EXPECT_EQ(gtFlgData.nFlg(2), 0);
    EXPECT_EQ(gtFlgData.nFlg(9), 0);
    EXPECT_FALSE(m.PIC(gnLayer(0)).Visible());
    EXPECT_TRUE(boxes.empty());
}
