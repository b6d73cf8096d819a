/*
 * Checks the loaders that turn a project's text files into global game arrays: LoadBattleChr fills
 * one fighter slot, LoadChrRoster the list of characters, LoadChrMsg one group of messages. The
 * ChrData tests write small files into a temporary folder named by gsDataPath and gsProject, call
 * a loader and compare the globals. Message boxes go to a responder that collects them, so a test
 * can demand their exact number and text. The globals outlive a load, and several tests plant old
 * values to see what survives. The last test runs the same loaders over the demo folder.
 */
#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/modCOURSE.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// First line of the expected box text; boxText adds the fault's description and the file's path
// below it.
const std::string CHR_ERROR = "ｷｬﾗｸﾀｰﾃﾞｰﾀｴﾗｰ\r\n";

// The last line gets its line end too, and an empty string becomes an empty line, which is what
// closes a victory section.
std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// Consecutive integers without a trailing comma: numbers(3, 5) gives "5,6,7". As a value is base
// plus its position, a wrong result shows which element was misplaced.
std::string numbers(int count, int base) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(base + i);
    return s;
}

// Twelve course lines named L0..L11, each with its own stage string.
std::vector<std::string> courseLines() {
    std::vector<std::string> v;
    for (int i = 0; i < 12; ++i)
        v.push_back("L" + std::to_string(i) + "," + ZeroPad(i, 2) + "????");
    return v;
}

// A character file with every section; the battle sections stand before the description.
std::vector<std::string> fullChr(const std::string& name) {
    // The damage text is quoted because it holds a comma; the reader must return it whole and
    // without the quotes.
    std::vector<std::string> f = {"[名前]",      name,       "[能力値]",   "4,8,3",
                                  "[背景]",      "BG05.BMP", "[ダメージ]", "\"いたい, もう\"",
                                  "[対戦キャラ]"};
    // Long sections run over two lines, so 100..115 and 116..131 together fill the 32 sound
    // numbers. The second [ＢＧＭ] with 99 is bait: a reader that goes on past the description's END
    // would overwrite 35.
    std::vector<std::string> rest = {"[ライバルバトル]",
                                     "19",
                                     "[アルゴリズム]",
                                     "normal",
                                     "[ＢＧＭ]",
                                     "35",
                                     "[ＷＡＶ]",
                                     numbers(16, 100),
                                     numbers(16, 116),
                                     "[開始]",
                                     numbers(32, 200),
                                     numbers(32, 232),
                                     "[勝利]",
                                     "1,勝った",
                                     "2,また,来い",
                                     "3",
                                     "",
                                     "[パターン]",
                                     numbers(50, 1),
                                     numbers(50, 51),
                                     "[説明]",
                                     "説明の一行",
                                     "END",
                                     "[ＢＧＭ]",
                                     "99",
                                     "END"};
    for (const std::string& l : courseLines()) f.push_back(l);
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
}

// The test reads the loaded globals directly; boxes holds the message boxes raised since it was
// last cleared.
struct ChrData : GameTest {
    TempDir data;
    std::vector<MsgBoxCall> boxes;

    void SetUp() override {
        gsDataPath = data.str();
        gsProject = "PROJ";
        gnMaxChr = 64;
        // Two digits per character, so 64 characters need 128 digits.
        gsChrPoints = std::string(128, '0');
        // Only at stage 0 does loading a character draw a course; from stage 1 on the course names
        // stay.
        gnStage = 0;
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            // The box is answered with OK at once, so the loader carries on and the test sees what
            // it does after the report.
            return int(MR_OK);
        });
    }
    void TearDown() override {
        // The responder captures this fixture, so it must be gone before the fixture is destroyed.
        SetMsgBoxResponder(nullptr);
        gnStage = 0;
    }
    void put(const std::string& name, const std::vector<std::string>& lines) {
        // The literals here are UTF-8 while the game's files are CP932, hence the conversion on
        // writing.
        data.write("PROJ/" + name, Cp932FromUtf8(crlf(lines)));
    }
    // The box's text for a fault of a file of the project.
    std::string boxText(const std::string& description, const std::string& file) {
        return CHR_ERROR + description + "\r\n" +
               ShownPath(PathJoin(gsDataPath, gsProject + "\\" + file));
    }
    // Exactly one critical box with the character-data text, this description and the file.
    void expectOneBox(const std::string& description, const std::string& file) {
        // A failed ASSERT leaves only this helper, before the clear, so the boxes stay and later
        // checks in the same test fail as well.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, boxText(description, file));
        EXPECT_EQ(boxes[0].style, int(MB_CRITICAL));
        // Cleared so that the next check in the same test counts only its own boxes.
        boxes.clear();
    }
};

TEST_F(ChrData, SlotReadsEverySectionUpToTheEndOfTheDescription) {
    put("CHR05.TXT", fullChr("テスト五"));
    // Values planted where the file has nothing to store: the fourth ability, the fourth message
    // and the other slot. They must survive the load.
    gnSlotAbl(1, 3) = 7;
    gsChrMsg(1, 4) = "keep";
    gsChrText(0, 0) = "slot0";
    LoadBattleChr(5, 0, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(gsChrText(1, 0), "テスト五");
    EXPECT_EQ(gsChrText(1, 2), "いたい, もう");
    EXPECT_EQ(gsChrText(0, 0), "slot0");
    EXPECT_EQ(gnSlotAbl(1, 0), 4);
    EXPECT_EQ(gnSlotAbl(1, 1), 8);
    EXPECT_EQ(gnSlotAbl(1, 2), 3);
    EXPECT_EQ(gnSlotAbl(1, 3), 7); // the skill is never read from the file
    EXPECT_EQ(gsChrBack(1), "BG05.BMP");
    EXPECT_EQ(gsChrRival(1), "19");
    EXPECT_EQ(gsChrAlg(1), "normal");
    EXPECT_EQ(gnSlotBgm(1), 35); // the [ＢＧＭ] after the description's END is not read
    for (int i = 0; i <= 31; ++i) EXPECT_EQ(gnSlotWav(1, i), 100 + i);
    // Both lines of the section land in one run: 200..231 for k 0..31, then 232..263 for k 32..63.
    for (int k = 0; k <= 63; ++k) EXPECT_EQ(gnSlotStartVoice(1, k), 200 + k);
    // Patterns count from 1, unlike the sounds and voices, which count from 0.
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(gnSlotPattern(1, i), i);
    EXPECT_EQ(gsChrMsg(1, 1), "勝った");
    // The file's line is "2,また,来い"; just the field after the number is kept and the rest of the
    // line is dropped.
    EXPECT_EQ(gsChrMsg(1, 2), "また");
    EXPECT_EQ(gsChrMsg(1, 3), "");
    EXPECT_EQ(gsChrMsg(1, 4), "keep");
    // With no points the course comes from lines 0..4.
    ASSERT_EQ(Left(gsCourseName(1), 1), "L");
    // Mid counts characters from 1, so position 2 skips the "L" and leaves the line number.
    int line = std::stoi(Mid(gsCourseName(1), 2));
    EXPECT_LE(line, 4);
    EXPECT_EQ(gsCourseStages(1), ZeroPad(line, 2) + "????");
}

TEST_F(ChrData, VariantFileOrBaseFile) {
    struct Case {
        int16_t variant;
        std::vector<std::string> files;
        std::string name;
    };
    // Variant 1 reads the B file and variant 2 the C file. If that file is absent, or the variant
    // is another number such as 3, the base file is read, and no box appears for it.
    const Case cases[] = {
        {0, {"CHR05.TXT", "CHR05B.TXT", "CHR05C.TXT"}, "CHR05.TXT"},
        {1, {"CHR05.TXT", "CHR05B.TXT"}, "CHR05B.TXT"},
        {2, {"CHR05.TXT", "CHR05B.TXT", "CHR05C.TXT"}, "CHR05C.TXT"},
        {1, {"CHR05.TXT"}, "CHR05.TXT"},
        {2, {"CHR05.TXT", "CHR05B.TXT"}, "CHR05.TXT"},
        {3, {"CHR05.TXT", "CHR05B.TXT", "CHR05C.TXT"}, "CHR05.TXT"},
    };
    for (const Case& c : cases) {
        // The folder is emptied first; otherwise a variant file left by the previous case would be
        // found.
        std::filesystem::remove_all(data.path / "PROJ");
        // The file's own name serves as the character's name, so the loaded name tells which file
        // was read.
        for (const std::string& f : c.files) put(f, {"[名前]", f, "END"});
        LoadBattleChr(5, c.variant, 0);
        EXPECT_EQ(gsChrText(0, 0), c.name) << "variant " << c.variant;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChrData, AbsentSectionsKeepThePreviousCharacterButTheBackgroundIsCleared) {
    put("CHR01.TXT", fullChr("一"));
    put("CHR02.TXT", {"[名前]", "二", "[能力値]", "1,1,1", "END"});
    // The full file goes first and the sparse one second into the same slot, so whatever the
    // second lacks must still show the first one's values.
    LoadBattleChr(1, 0, 0);
    LoadBattleChr(2, 0, 0);
    EXPECT_EQ(gsChrText(0, 0), "二");
    EXPECT_EQ(gnSlotAbl(0, 0), 1);
    // The background is the exception: it is emptied before the sections are read, even when the
    // file has no background section.
    EXPECT_EQ(gsChrBack(0), "");
    EXPECT_EQ(gnSlotBgm(0), 35);
    EXPECT_EQ(gnSlotWav(0, 31), 131);
    EXPECT_EQ(gsChrText(0, 2), "いたい, もう");
    EXPECT_TRUE(boxes.empty());

    // A missing file: one message, the slot stays as it was apart from the background.
    gsChrBack(0) = "OLD.BMP";
    LoadBattleChr(9, 0, 0);
    expectOneBox("ファイルが見つかりません。", "CHR09.TXT");
    EXPECT_EQ(gsChrText(0, 0), "二");
    EXPECT_EQ(gsChrBack(0), "");

    // A slot out of range is reported once and nothing is read.
    LoadBattleChr(1, 0, 2);
    expectOneBox("インデックスが有効範囲にありません。", "CHR01.TXT");
}

TEST_F(ChrData, SlotFailuresAreReportedAndReadingGoesOn) {
    // Planted at the position of the unreadable "x" below, to show that a failed field leaves its
    // element alone.
    gnSlotWav(0, 1) = -5;
    // One bad field among 32 values: 0, x, 2 and then 3..31. The fields after it must still land
    // at their own positions, and the next section must still be read.
    put("CHR03.TXT", {"[ＷＡＶ]", "0,x,2," + numbers(29, 3), "[ＢＧＭ]", "12", "END"});
    LoadBattleChr(3, 0, 0);
    expectOneBox("型が一致しません。", "CHR03.TXT");
    EXPECT_EQ(gnSlotWav(0, 0), 0);
    EXPECT_EQ(gnSlotWav(0, 1), -5);
    EXPECT_EQ(gnSlotWav(0, 2), 2);
    EXPECT_EQ(gnSlotWav(0, 31), 31);
    EXPECT_EQ(gnSlotBgm(0), 12);

    // Victory lines past the 15th are dropped; a section of 200 lines gives one box for the
    // repeated fault, and the file goes on. A later load of the same file, in the next battle,
    // does not report it again.
    std::vector<std::string> f = {"[勝利]"};
    for (int k = 1; k <= 200; ++k) f.push_back(std::to_string(k) + ",line" + std::to_string(k));
    f.insert(f.end(), {"", "[ＢＧＭ]", "13", "END"});
    put("CHR04.TXT", f);
    // The second pass proves that a report is remembered across loads for a file. That is also why
    // the other scenarios of this test use file names of their own.
    for (int load = 0; load < 2; ++load) {
        LoadBattleChr(4, 0, 0);
        if (load == 0)
            expectOneBox("インデックスが有効範囲にありません。", "CHR04.TXT");
        else
            EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(gsChrMsg(0, 15), "line15");
        EXPECT_EQ(gnSlotBgm(0), 13);
    }
    // The same fault in two sections is reported for each.
    put("CHR08.TXT",
        {"[能力値]", "1,x,3", "[ＢＧＭ]", "y", "[ＷＡＶ]", "a,b," + numbers(30, 3), "END"});
    LoadBattleChr(8, 0, 0);
    ASSERT_EQ(boxes.size(), 3u);
    for (const MsgBoxCall& b : boxes) EXPECT_EQ(b.text, boxText("型が一致しません。", "CHR08.TXT"));
    boxes.clear();

    // A file that ends inside a section is reported once, not once per missing number.
    put("CHR06.TXT", {"[パターン]", "7,7,7,7,7"});
    LoadBattleChr(6, 0, 0);
    expectOneBox("ファイルにこれ以上データがありません。", "CHR06.TXT");
    EXPECT_EQ(gnSlotPattern(0, 5), 7);
    // Victory lines that run to the end of the file without an empty line.
    put("CHR07.TXT", {"[勝利]", "1,last"});
    LoadBattleChr(7, 0, 0);
    expectOneBox("ファイルにこれ以上データがありません。", "CHR07.TXT");
    EXPECT_EQ(gsChrMsg(0, 1), "last");
}

TEST_F(ChrData, CourseLinesReachableByPoints) {
    std::vector<std::string> f = {"[対戦キャラ]"};
    for (const std::string& l : courseLines()) f.push_back(l);
    f.push_back("END");
    put("CHR00.TXT", f);
    // Just the characters 0 to 2 count, so the 99 points of character 3 must not raise the sum.
    gnMaxChr = 3;
    struct Case {
        std::string points; // characters 0..3; character 3 is beyond gnMaxChr
        int n;
    };
    const Case cases[] = {{"00000099", 4}, {"08000099", 4},  {"04050099", 7},
                          {"15000099", 7}, {"10060099", 11}, {"99999999", 11}};
    for (const Case& c : cases) {
        gsChrPoints = c.points + std::string(120, '0');
        double second;
        // The draw is seeded from the whole second of the day. The load is repeated until the same
        // second is read before and after it, so the seed is known for certain.
        do {
            second = std::floor(TimeOfDay());
            LoadBattleChr(0, 0, 0);
        } while (std::floor(TimeOfDay()) != second);
        Randomize(-second);
        int line = int(std::floor(Rnd() * c.n + 0.5));
        EXPECT_EQ(gsCourseName(0), "L" + std::to_string(line)) << c.points;
        EXPECT_EQ(gsCourseStages(0), ZeroPad(line, 2) + "????");
    }

    // From stage 1 on, loading a character changes neither slot's course.
    gsCourseName(0) = "KEEP0";
    gsCourseName(1) = "KEEP1";
    gnStage = 1;
    LoadBattleChr(0, 0, 0);
    LoadBattleChr(0, 0, 1);
    EXPECT_EQ(gsCourseName(0), "KEEP0");
    EXPECT_EQ(gsCourseName(1), "KEEP1");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChrData, RosterStopsAtTheFirstMissingFile) {
    for (int n = 0; n <= 11; ++n) {
        // Character 10 gets no file while 11 does, so a loader that skipped the gap instead of
        // stopping would fill name 11.
        if (n == 10) continue;
        // Unlike LoadBattleChr, the roster reads on after the description's END, so the second
        // ability section replaces 1,2,3 with n, n+1, n+2. The next END outside a description
        // closes the file, hence the ignored name.
        put("CHR" + ZeroPad(n, 2) + ".TXT",
            {"[対戦キャラ]", "A,00????", "[名前]", "N" + std::to_string(n), "[能力値]", "1,2,3",
             "[説明]", "d1", "d2", "END", "[能力値]", numbers(3, n), "END", "[名前]", "IGNORED"});
    }
    // This row has no line in the new file, so loading must blank it rather than leave the old
    // text.
    gsRosterDesc(3, 4) = "stale";
    gnMaxChr = 12;
    LoadChrRoster();
    EXPECT_TRUE(boxes.empty());
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(gsRosterName(n), "N" + std::to_string(n));
        for (int i = 0; i <= 2; ++i) EXPECT_EQ(gnRosterAbl(n, i), n + i);
        EXPECT_EQ(gsRosterDesc(n, 1), "d1");
        EXPECT_EQ(gsRosterDesc(n, 2), "d2");
    }
    EXPECT_EQ(gsRosterDesc(3, 4), "");
    EXPECT_EQ(gsRosterName(10), "");
    EXPECT_EQ(gsRosterName(11), "");

    // gnMaxChr limits the roster too.
    gsRosterName(5) = "";
    gnMaxChr = 5;
    LoadChrRoster();
    EXPECT_EQ(gsRosterName(5), "");
}

TEST_F(ChrData, RosterFailureEndsTheLoad) {
    for (int n = 0; n <= 3; ++n) {
        std::vector<std::string> f = {"[名前]", "N" + std::to_string(n), "[説明]"};
        // Five description lines fit. Character 2 has a sixth, which is the fault under test.
        for (int i = 1; i <= (n == 2 ? 6 : 5); ++i) f.push_back("d" + std::to_string(i));
        f.push_back("END");
        put("CHR" + ZeroPad(n, 2) + ".TXT", f);
    }
    LoadChrRoster();
    expectOneBox("インデックスが有効範囲にありません。", "CHR02.TXT");
    EXPECT_EQ(gsRosterName(1), "N1");
    EXPECT_EQ(gsRosterDesc(1, 5), "d5");
    // The name was read before the faulty description line and stays, while character 3 is never
    // reached. LoadBattleChr, by contrast, goes on after a fault.
    EXPECT_EQ(gsRosterName(2), "N2");
    EXPECT_EQ(gsRosterName(3), "");

    // The faulty abilities now stand before the name, so "X" is never read and the name from the
    // first load remains.
    put("CHR00.TXT", {"[能力値]", "1,big,3", "[名前]", "X", "END"});
    LoadChrRoster();
    expectOneBox("型が一致しません。", "CHR00.TXT");
    EXPECT_EQ(gsRosterName(0), "N0");
}

TEST_F(ChrData, MessageGroups) {
    // A group is three fields counted through the file, so message 1 starts after three fields.
    // The last group has one field, and its other two lines must come out empty.
    put("MSG03.TXT", {"a,b,c", "d,e,f", "g"});
    struct Case {
        int16_t file, msgNo;
        std::string l1, l2, l3;
    };
    const Case cases[] = {{3, 0, "a", "b", "c"}, {3, 1, "d", "e", "f"}, {3, 2, "g", "", ""},
                          {3, 5, "", "", ""},    {4, 0, "", "", ""},    {3, -1, "", "", ""}};
    for (const Case& c : cases) {
        // Old text in all four rows shows that the first three are always overwritten, with blanks
        // when there is nothing to read, and that the fourth is left alone.
        for (int i = 1; i <= 4; ++i) gsChrMsg(1, i) = "old";
        LoadChrMsg(1, c.file, c.msgNo);
        EXPECT_EQ(gsChrMsg(1, 1), c.l1) << c.file << "/" << c.msgNo;
        EXPECT_EQ(gsChrMsg(1, 2), c.l2) << c.file << "/" << c.msgNo;
        EXPECT_EQ(gsChrMsg(1, 3), c.l3) << c.file << "/" << c.msgNo;
        EXPECT_EQ(gsChrMsg(1, 4), "old");
    }
    LoadChrMsg(2, 3, 0); // a slot out of range fails silently
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChrData, PointsSumAndSkillNames) {
    struct Case {
        int16_t maxChr;
        std::string points;
        int32_t sum;
    };
    // Two digits per character up to gnMaxChr: "010203" gives 1+2+3=6 and the nines behind it are
    // ignored. With "12" and two characters, the absent second pair counts as 0.
    const Case cases[] = {{1, std::string(128, '0'), 0},
                          {3, "010203" + std::string(122, '9'), 6},
                          {64, std::string(128, '9'), 64 * 99},
                          {2, "12", 12}};
    for (const Case& c : cases) {
        gnMaxChr = c.maxChr;
        gsChrPoints = c.points;
        EXPECT_EQ(SumChrPoints(), c.sum) << c.points;
    }

    InitSkillNames();
    EXPECT_EQ(gsSkillName(0), "サムライマイト");
    EXPECT_EQ(gsSkillName(3), "火事場パワー");
    EXPECT_EQ(gsSkillName(8), "マイペース");
    EXPECT_EQ(gsSkillName(31), ""); // the card may show any skill number a mask allows
}

struct ChrDataDemo : GameTest {};

// The demo data folder: the whole roster, every character in every variant and slot, and
// every message group, without a single message box.
TEST_F(ChrDataDemo, LoadsEveryCharacterOfTheDemoFolder) {
    std::string demo = KEYDUEL_DEMO_DIR;
    ASSERT_TRUE(DemoFolderWritten());
    TextReader list(PathJoin(demo, "PROJVAVUZO2.TXT"));
    // The first field is skipped; the project name is the second one.
    list.ReadField();
    gsDataPath = demo;
    gsProject = list.ReadField();
    gnMaxChr = 64;
    gnStage = 0;
    gsChrPoints = std::string(128, '0');
    // Declared before the first load, so a box from any of the loads below fails the test.
    NoMessageBoxes noBoxes;

    LoadChrRoster();
    // The index is tested before the name is read, so counting stops at 63 even with a full
    // roster.
    int count = 0;
    while (count <= 63 && !gsRosterName(count).empty()) ++count;
    EXPECT_EQ(count, 32);
    for (int n = 0; n < count; ++n) {
        EXPECT_NE(gsRosterDesc(n, 1), "") << n;
        for (int i = 0; i <= 2; ++i) EXPECT_GT(gnRosterAbl(n, i), 0) << n;
    }

    for (int16_t c = 0; c < count; ++c)
        for (int16_t v = 0; v <= 2; ++v)
            for (int16_t s = 0; s <= 1; ++s) {
                // Covers files with and without variants, since an absent variant falls back to
                // the base file. The name must match the roster whichever file was read.
                LoadBattleChr(c, v, s);
                EXPECT_EQ(gsChrText(s, 0), gsRosterName(c)) << c;
                EXPECT_TRUE(FileExists(PathJoin(demo, gsProject + "\\" + gsChrBack(s)))) << c;
                EXPECT_EQ(Len(gsCourseStages(s)), 36u) << c;
                int rival = std::stoi(gsChrRival(s));
                // The rival has to be an existing character other than the fighter itself.
                EXPECT_TRUE(rival >= 0 && rival < count && rival != c) << c;
                EXPECT_NE(gsChrMsg(s, 1), "") << c;
            }

    for (int16_t c = 0; c < count; ++c)
        for (int16_t g = 0; g < count; ++g) {
            // Each character's message file needs a full group of three lines for every roster
            // number, its own included.
            LoadChrMsg(0, c, g);
            for (int i = 1; i <= 3; ++i) EXPECT_NE(gsChrMsg(0, i), "") << c << "/" << g;
        }
    gnMaxChr = 1;
}
} // namespace
