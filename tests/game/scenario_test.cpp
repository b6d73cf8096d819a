#include "MessageBoxes.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/script/modMENU.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/TextFile.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
std::vector<int> listOf(const VbArray<int16_t>& a) {
    return std::vector<int>(a.begin(), a.end());
}

// The first characters of a 64-character mask, the rest "0".
std::string chrMask(const std::string& head) {
    return head + std::string(64 - head.size(), '0');
}

void setDefaultMasks() {
    gnMaxChr = 1;
    gsChrUse = chrMask("1");
    gnSelMax = 8;
    gsSelUse = "10101101" + std::string(24, '0');
    gtFlgData = tFlgData{};
    gnUseChr.ReDim(0, -1);
    gnUseSkill.ReDim(0, -1);
}

// A data folder with one project whose MAKEDATA.TXT the test writes; the start-up masks
// at their defaults; any message box fails the test.
struct Scenario : GameTest {
    NoMessageBoxes noBoxes;
    TempDir data;
    fs::path win = GetWinDir();
    std::vector<std::string> winFiles; // written into the Windows folder, removed afterwards

    void SetUp() override {
        fs::create_directories(data.path / "PROJ");
        gsDataPath = data.str();
        gsProject = "PROJ";
        setDefaultMasks();
    }
    void TearDown() override {
        for (const std::string& f : winFiles) fs::remove(win / f);
        setDefaultMasks();
    }
    void table(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        data.write("PROJ/MAKEDATA.TXT", Cp932FromUtf8(text));
    }
    void winFile(const std::string& name) {
        std::ofstream(win / name) << "x";
        winFiles.push_back(name);
    }
};

TEST_F(Scenario, TableLinesSetCountMaskAndFlagsInFileOrder) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        int maxChr;
        std::string chrUse;
        std::vector<int> useChr;
    } cases[] = {
        {"count and first n usable", {"chrmax,8", "chruse,3"}, 8, chrMask("111"), {0, 1, 2}},
        {"blanks around numbers, keyword in capitals",
         {"CHRMAX, 8 ", "ChrUse,  2"},
         8,
         chrMask("11"),
         {0, 1}},
        {"chruse beyond 64 gives all", {"chrmax,2", "chruse,70"}, 2, std::string(64, '1'), {0, 1}},
        {"chruse 0 locks every character", {"chrmax,4", "chruse,0"}, 4, chrMask(""), {}},
        {"chr on a flag nobody set stays locked",
         {"chrmax,8", "chruse,1", "chr,10,5"},
         8,
         chrMask("1"),
         {0}},
        {"chr on a flag set above unlocks, any non-zero value",
         {"chrmax,8", "chruse,1", "flgon,10,2", "chr,10,5"},
         8,
         chrMask("100001"),
         {0, 5}},
        {"chr before the flgon that sets its flag stays locked",
         {"chrmax,8", "chruse,1", "chr,10,5", "flgon,10,1"},
         8,
         chrMask("1"),
         {0}},
        {"flgon 0 clears a flag again",
         {"chrmax,8", "chruse,1", "flgon,10,1", "flgon,10,0", "chr,10,5"},
         8,
         chrMask("1"),
         {0}},
        {"chron 0 locks what chruse unlocked, 1 unlocks",
         {"chrmax,8", "chruse,4", "chron,2,0", "chron,6, 1"},
         8,
         chrMask("1101001"),
         {0, 1, 3, 6}},
        {"chron writes the first digit of its value",
         {"chrmax,8", "chruse,0", "chron,1,10", "chron,2,-1", "chron,3,7"},
         8,
         chrMask("01-7"),
         {1}},
        {"characters beyond the count never listed",
         {"chrmax,3", "chruse,64"},
         3,
         std::string(64, '1'),
         {0, 1, 2}},
        {"lines that name no keyword are ignored",
         {" chrmax,9", "chrmax ,9", "#chrmax,9", "[chrmax]", "", "chrmax", "chrmax,5"},
         5,
         chrMask("1"),
         {0}},
        {"chr with a character out of range has no effect",
         {"chrmax,8", "chruse,1", "flgon,4,1", "chr,4,64", "chr,4,-1", "chr,4,", "chr,4,2"},
         8,
         chrMask("101"),
         {0, 2}},
        {"bad numbers and indices have no effect, the next line is read",
         {"chrmax,6", "chrmax,", "chrmax,abc", "chrmax,70000", "chruse,-1", "chruse,x",
          "chron,64,1", "chron,-1,0", "chron,3,", "flgon,1025,1", "flgon,-1,1", "flgon,4,y",
          "chr,1025,2", "chr,-1,2", "chruse,2"},
         6,
         chrMask("11"),
         {0, 1}},
    };
    for (const auto& c : cases) {
        setDefaultMasks();
        table(c.lines);
        BuildScenario();
        EXPECT_EQ(gnMaxChr, c.maxChr) << c.what;
        EXPECT_EQ(gsChrUse, c.chrUse) << c.what;
        // A mask with no usable character leaves the (empty) list as it was.
        EXPECT_EQ(listOf(gnUseChr), c.useChr) << c.what;
        EXPECT_EQ(gnUseChr.LBound(), 0) << c.what;
    }
    // The bad lines above wrote no flag.
    for (int16_t v : gtFlgData.nFlg) EXPECT_EQ(v, 0);
}

TEST_F(Scenario, FlgchkNeedsEveryListedFlagExactlyOne) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        int flag7;
    } cases[] = {
        {"both 1", {"flgon,3,1", "flgon,5,1", "flgchk,7,9,3:5"}, 9},
        {"one holds 2", {"flgon,3,1", "flgon,5,2", "flgchk,7,9,3:5"}, 0},
        {"one unset", {"flgon,3,1", "flgchk,7,9,3:5"}, 0},
        {"empty list", {"flgchk,7,9,"}, 9},
        {"no list field", {"flgchk,7,9"}, 9},
        {"blanks in the list", {"flgon,3,1", "flgon,5,1", "flgchk,7,9, 3 : 5 "}, 9},
        {"set to 0 when satisfied", {"flgon,7,4", "flgon,3,1", "flgchk,7,0,3"}, 0},
        {"a bad list entry has no effect", {"flgon,3,1", "flgon,7,4", "flgchk,7,9,3:z"}, 4},
        {"a listed flag out of range has no effect", {"flgon,3,1", "flgchk,7,9,3:2000"}, 0},
        {"sees flags set by flgchk above", {"flgon,3,1", "flgchk,5,1,3", "flgchk,7,9,5"}, 9},
    };
    for (const auto& c : cases) {
        setDefaultMasks();
        table(c.lines);
        BuildScenario();
        EXPECT_EQ(gtFlgData.nFlg(7), c.flag7) << c.what;
    }
    // A satisfied flgchk feeds a chr line below it.
    setDefaultMasks();
    table({"chrmax,4", "flgon,3,1", "flgon,5,1", "flgchk,7,1,3:5", "chr,7,2"});
    BuildScenario();
    EXPECT_EQ(listOf(gnUseChr), (std::vector<int>{0, 2}));
}

TEST_F(Scenario, FileLineSetsItsFlagWhenTheWindowsFolderHoldsTheFile) {
    winFile("KDMARK.DAT");
    // A file outside the Windows folder that a path in the table could reach.
    std::string outside = "KDOUTSIDE.DAT";
    std::ofstream(win.parent_path() / outside) << "x";
    table({"chrmax,8", "chruse,1", "file,20,KDMARK.DAT", "chr,20,3", "file,21,KDNONE.DAT",
           "chr,21,4", "file,22,..\\" + outside, "file,23,../" + outside, "chr,22,5", "chr,23,6",
           "file,1025,KDMARK.DAT", "file,24, KDMARK.DAT", "file,25,", "file,x,KDMARK.DAT"});
    BuildScenario();
    fs::remove(win.parent_path() / outside);
    EXPECT_EQ(gtFlgData.nFlg(20), 1);
    EXPECT_EQ(gtFlgData.nFlg(21), 0);
    EXPECT_EQ(gtFlgData.nFlg(22), 0);
    EXPECT_EQ(gtFlgData.nFlg(23), 0);
    EXPECT_EQ(gtFlgData.nFlg(24), 0); // the name as written: a leading blank is part of it
    EXPECT_EQ(gtFlgData.nFlg(25), 0); // no name: the folder itself is not a file
    EXPECT_EQ(listOf(gnUseChr), (std::vector<int>{0, 3}));
}

TEST_F(Scenario, SkillListFollowsTheSkillMaskUpToItsLength) {
    const struct {
        int selMax;
        std::string selUse;
        std::vector<int> useSkill;
    } cases[] = {
        {8, "10101101" + std::string(24, '0'), {0, 2, 4, 5, 7}},
        {5, "10101101" + std::string(24, '0'), {0, 2, 4}},
        {40, std::string(32, '1'), {}}, // filled below: 0..31, never past the mask
        {0, std::string(32, '1'), {}},
    };
    for (auto c : cases) {
        setDefaultMasks();
        gnSelMax = int16_t(c.selMax);
        gsSelUse = c.selUse;
        if (c.selMax == 40)
            for (int s = 0; s < 32; ++s) c.useSkill.push_back(s);
        BuildScenario(); // no table: the masks stay, both lists are still built
        EXPECT_EQ(listOf(gnUseSkill), c.useSkill) << c.selMax;
        EXPECT_EQ(gnSelMax, c.selMax);
        EXPECT_EQ(gsSelUse, c.selUse);
    }
}

TEST_F(Scenario, MissingTableKeepsTheValuesAndStillBuildsTheLists) {
    gtFlgData.nFlg(5) = 3;
    BuildScenario();
    EXPECT_EQ(gnMaxChr, 1);
    EXPECT_EQ(gsChrUse, chrMask("1"));
    EXPECT_EQ(gtFlgData.nFlg(5), 3);
    EXPECT_EQ(listOf(gnUseChr), (std::vector<int>{0}));
    EXPECT_EQ(listOf(gnUseSkill), (std::vector<int>{0, 2, 4, 5, 7}));

    // A project folder that does not exist reads as a missing table.
    gsProject = "NOSUCH";
    gnMaxChr = 3;
    gsChrUse = chrMask("011");
    BuildScenario();
    EXPECT_EQ(listOf(gnUseChr), (std::vector<int>{1, 2}));
}

TEST_F(Scenario, ListsAreRebuiltFromTheStartAndKeptWhenNothingQualifies) {
    table({"chrmax,8", "chruse,5"});
    BuildScenario();
    ASSERT_EQ(listOf(gnUseChr), (std::vector<int>{0, 1, 2, 3, 4}));

    // A shorter list ends at its last number: nothing of the old one is left behind.
    table({"chruse,0", "chron,6,1", "chron,2,1"});
    BuildScenario();
    EXPECT_EQ(listOf(gnUseChr), (std::vector<int>{2, 6}));
    EXPECT_EQ(gnUseChr.UBound(), 1);

    // No usable position: both lists keep what they held.
    table({"chruse,0"});
    gsSelUse = std::string(32, '0');
    BuildScenario();
    EXPECT_EQ(listOf(gnUseChr), (std::vector<int>{2, 6}));
    EXPECT_EQ(listOf(gnUseSkill), (std::vector<int>{0, 2, 4, 5, 7}));
}

// The demo data folder through the real start-up path: its table makes all 32 characters
// usable, and the roster of that many characters then loads without a box.
TEST_F(Scenario, DemoTableUnlocksEveryFighterButTheStoryCast) {
    std::string demo = KEYDUEL_DEMO_DIR;
    ASSERT_TRUE(DemoFolderWritten());
    TextReader list(PathJoin(demo, "PROJVAVUZO2.TXT"));
    list.ReadField();
    std::string project = list.ReadField();
    list.Close();
    bool hadFlagFile = fs::exists(win / "TYPEDATA2.TXT");

    gsDataPath = demo;
    LoadProject();
    if (!hadFlagFile) fs::remove(win / "TYPEDATA2.TXT");
    EXPECT_EQ(gsProject, project);
    EXPECT_EQ(gnMaxChr, 32);
    // Characters 29 to 31 are the stories' cast: fought, never chosen or drawn.
    EXPECT_EQ(gsChrUse, chrMask(std::string(29, '1')));
    std::vector<int> fighters;
    for (int c = 0; c < 29; ++c) fighters.push_back(c);
    EXPECT_EQ(listOf(gnUseChr), fighters);
    EXPECT_EQ(listOf(gnUseSkill), (std::vector<int>{0, 2, 4, 5, 7}));
    for (int n = 101; n <= 132; ++n) EXPECT_EQ(gtFlgData.nFlg(n), 1) << n;

    LoadChrRoster();
    for (int c = 0; c < 32; ++c) EXPECT_NE(gsRosterName(c), "") << c;
}
} // namespace
