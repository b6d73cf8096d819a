/*
 * Checks what the game reads and writes on its way from launch to the main window: the settings,
 * factory and flag files, the project list, the word files and the first pictures. The fixture
 * gives a test a temporary data folder, registers it as DATAPATH and clears the game's files from
 * the Windows folder. A test then writes its own input, calls the load routine and compares
 * globals, file bytes and the message boxes recorded on the way. LoadStartup usually comes first,
 * because it sets gsDataPath, from which the later loads work. Since the game's state is global,
 * loops over cases put the flags and files back by hand.
 */
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "game/screens/modLAYERS.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// The settings file of a first run, as the player's Windows folder gets it.
std::string firstRunSettings(const std::string& id, int launches) {
    // The identity takes the first line. With an empty id that line is blank, so the first
    // section's bracket stands at byte 2, after one CR LF.
    return id +
           "\r\n[ＫＥＹ]\r\n2,1\r\n\r\n[ＷＡＩＴ]\r\n0\r\n\r\n[１Ｐ]\r\n0,0,0\r\n\r\n[ＨＰ]"
           "\r\n1\r\n\r\n"
           "[ポイント]\r\n1\r\n\r\n[難易度]\r\n2\r\n\r\n[起動回数]\r\n" +
           std::to_string(launches) + "\r\n\r\nEND\r\n";
}

// The string becomes a single argument after the program name, without splitting at spaces. An
// empty string adds no argument, so argv then holds the name alone.
void setCommandLine(const std::string& args) {
    std::vector<std::string> words = {"keyduel"};
    if (!args.empty()) words.push_back(args);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    SetCommandLine(int(argv.size()), argv.data());
}

// A registered data folder with a project list and one project, and a Windows folder
// without the game's files: the state of a first run.
struct Startup : GameTest {
    TempDir data;
    fs::path win = GetWinDir();
    // Boxes in the order they were shown, filled by the responder that SetUp installs. An empty
    // list at the end of a test means nothing was reported.
    std::vector<MsgBoxCall> boxes;

    void SetUp() override {
        // The fields are name, folder, first flag and last flag. The folder made on the next line
        // is needed too: a project whose folder is missing is skipped.
        writeCp932("PROJVAVUZO2.TXT", "デモ,DEMO,0,100\r\n");
        fs::create_directories(data.path / "DEMO");
        StorePut("QUELMAR", "QUELVAVUZO2", "DATAPATH", data.str());
        // A settings file left from another test would be read in place of the defaults.
        clearWinDir();
        setCommandLine("");
        // Answers OK at once, so a box is recorded instead of waiting for a person.
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return int(MR_OK);
        });
    }
    void TearDown() override {
        // The responder holds this fixture's address, so it has to go before the fixture is
        // destroyed.
        SetMsgBoxResponder(nullptr);
        setCommandLine("");
        StoreDelete("QUELMAR", "QUELVAVUZO2", "DATAPATH");
        clearWinDir();
    }
    void clearWinDir() {
        // The .tmp name can be a directory, which one test makes on purpose; remove_all takes
        // files and directories alike and accepts a missing name.
        for (const char* f : {"QUELVAVUZO2.TXT", "QUELVAVUZO2.TXT.tmp", "TYPEDATA2.TXT"})
            fs::remove_all(win / f);
    }
    void writeCp932(const std::string& rel, const std::string& utf8) {
        data.write(rel, Cp932FromUtf8(utf8));
    }
    void writeSettings(const std::string& utf8) {
        std::ofstream(win / "QUELVAVUZO2.TXT", std::ios::binary) << Cp932FromUtf8(utf8);
    }
    std::string settings() const { return Utf8FromCp932(fileBytes("QUELVAVUZO2.TXT")); }
    // Binary mode keeps the CR LF pairs for exact comparison. A file that does not exist gives an
    // empty string.
    std::string fileBytes(const std::string& name) const {
        std::ifstream in(win / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
} // namespace

TEST_F(Startup, FirstRunWritesTheDefaultSettingsFile) {
    struct Case {
        const char* args;
        int launches;
    };
    // A launch counts when the lower-case text "/back" occurs anywhere in the argument:
    // "-x/backup" contains it, "/BACK" does not.
    for (Case c : {Case{"", 0}, Case{"/back", 1}, Case{"-x/backup", 1}, Case{"/BACK", 0}}) {
        SCOPED_TRACE(c.args);
        clearWinDir();
        // Makes the next load the first of a process. Left set by the case before, it would keep
        // "/back" from counting and the file would show 0 instead of 1.
        gnInitDone = 0;
        setCommandLine(c.args);
        LoadStartup();
        EXPECT_EQ(gsDataPath, data.str());
        EXPECT_EQ(fileBytes("QUELVAVUZO2.TXT"), Cp932FromUtf8(firstRunSettings("", c.launches)));
        EXPECT_EQ(gnInitDone, VB_TRUE);
    }
    // The section names are written in the Japanese code page.
    EXPECT_EQ(fileBytes("QUELVAVUZO2.TXT").substr(2, 8), "[\x82\x6A\x82\x64\x82\x78]");
    EXPECT_EQ(gtSetting.nHP, 1);
    EXPECT_EQ(gtSetting.nNanido, 2);
    EXPECT_EQ(gnMaxChr, 1);
    // A string of 64 flags with only the first one set.
    EXPECT_EQ(gsChrUse, "1" + std::string(63, '0'));
    EXPECT_EQ(gnSelMax, 8);
    EXPECT_EQ(gsSelUse, "10101101" + std::string(24, '0'));
    EXPECT_EQ(gsChrPoints, std::string(128, '0'));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, SectionsAreReadInAnyOrderAndExtraLinesSkipped) {
    // The leading blank line is the empty identity, which matches because there is no factory file
    // to name another.
    writeSettings("\r\n[難易度]\r\n5\r\nsomething else\r\n[１Ｐ]\r\n1,1,3\r\n[起動回数]\r\n123\r\n"
                  "[ＨＰ]\r\n2\r\nextra,fields\r\n\r\n[ＫＥＹ]\r\n3,0\r\n[ＷＡＩＴ]\r\n1\r\n"
                  "[ポイント]\r\n0\r\nEND\r\n[ＨＰ]\r\n0\r\n");
    LoadStartup();
    EXPECT_EQ(gtSetting.nNanido, 5);
    EXPECT_EQ(gtSetting.n1P(0), 1);
    EXPECT_EQ(gtSetting.n1P(1), 1);
    EXPECT_EQ(gtSetting.n1P(2), 3);
    EXPECT_EQ(gnKidoKaisu, 123);
    EXPECT_EQ(gtSetting.nHP, 2); // the section after END is not read
    EXPECT_EQ(gtSetting.nKey(0), 3);
    EXPECT_EQ(gtSetting.nKey(1), 0);
    EXPECT_EQ(gtSetting.nWait, 1);
    EXPECT_EQ(gtSetting.nPoint, 0);
    // The rewritten file has the fixed section order, without the stray lines and the second [ＨＰ].
    // The counter stays at 123 because the command line has no "/back".
    EXPECT_EQ(settings(),
              "\r\n[ＫＥＹ]\r\n3,0\r\n\r\n[ＷＡＩＴ]\r\n1\r\n\r\n[１Ｐ]\r\n1,1,3\r\n\r\n"
              "[ＨＰ]\r\n2\r\n\r\n[ポイント]\r\n0\r\n\r\n[難易度]\r\n5\r\n\r\n"
              "[起動回数]\r\n123\r\n\r\nEND\r\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, FactoryValuesAndTheIdentityLineDecideWhatIsRead) {
    // Several fields a line; the counter is a factory value too.
    writeCp932("TYPEINIT2.TXT", "KEYDUEL-2,5\r\n7,3,2\r\n1,0,2\r\n");
    writeSettings("OTHER\r\n[ＨＰ]\r\n2\r\n[難易度]\r\n6\r\nEND\r\n");
    LoadStartup();
    // The factory fields run on across line ends: after the identity and the 5 come 7 for the
    // counter, 3 and 2 for the keys, 1 for the wait, 0 for nHP and 2 for nPoint.
    EXPECT_EQ(gsInitID, "KEYDUEL-2");
    EXPECT_EQ(gtSetting.nKey(0), 3);
    EXPECT_EQ(gtSetting.nKey(1), 2);
    EXPECT_EQ(gtSetting.nWait, 1);
    EXPECT_EQ(gtSetting.nHP, 0);     // the other identity's file was ignored...
    EXPECT_EQ(gtSetting.nNanido, 2); // ...down to its last section
    EXPECT_EQ(gtSetting.nPoint, 2);
    EXPECT_EQ(gnKidoKaisu, 7);
    // ...and rewritten under this identity with the current values.
    std::string rewritten = settings();
    // Nine characters of identity and the CR LF make the 11.
    EXPECT_EQ(rewritten.substr(0, 11), "KEYDUEL-2\r\n");
    EXPECT_NE(rewritten.find("[ＨＰ]\r\n0\r\n"), std::string::npos);

    // Now the identity matches and the file is read.
    writeSettings("KEYDUEL-2\r\n[ＨＰ]\r\n2\r\nEND\r\n");
    LoadStartup();
    EXPECT_EQ(gtSetting.nHP, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, LaunchCounterCountsOncePerProcessAndStopsAt9999) {
    struct Case {
        int before, after;
    };
    // 9998 takes the last step up and 9999 stays. A larger number from the file, 20000, is kept as
    // it is, not brought down to the limit.
    for (Case c : {Case{5, 6}, Case{9998, 9999}, Case{9999, 9999}, Case{20000, 20000}}) {
        SCOPED_TRACE(c.before);
        gnInitDone = 0;
        setCommandLine("/back");
        writeSettings("\r\n[起動回数]\r\n" + std::to_string(c.before) + "\r\nEND\r\n");
        LoadStartup();
        EXPECT_EQ(gnKidoKaisu, c.after);
        // The ending loads the settings again: no second count.
        LoadStartup();
        EXPECT_EQ(gnKidoKaisu, c.after);
        EXPECT_NE(settings().find("[起動回数]\r\n" + std::to_string(c.after) + "\r\n"),
                  std::string::npos);
    }
}

TEST_F(Startup, ABrokenFactoryFileIsReportedAndTheDefaultsStay) {
    writeCp932("TYPEINIT2.TXT", "ID,2,many\r\n3,3,1,0,0\r\n");
    // SetDefault is called without LoadStartup here, so the path has to be set by hand.
    gsDataPath = data.str();
    SetDefault();
    ASSERT_EQ(boxes.size(), 1u);
    // The box comes from "many", which stands in the counter's place, where a number is expected.
    EXPECT_EQ(boxes[0].text, "型が一致しません。\r\n" + ShownPath(data.str() + "\\TYPEINIT2.TXT"));
    EXPECT_EQ(boxes[0].style, MB_OKONLY);
    // The identity was read before the bad field and is kept. The fields after it are not taken:
    // the first key stays 2, although the file says 3.
    EXPECT_EQ(gsInitID, "ID");
    EXPECT_EQ(gtSetting.nKey(0), 2);
    EXPECT_EQ(gnKidoKaisu, 0);
}

TEST_F(Startup, AFailedSettingsWriteIsReportedAndKeepsTheOldFile) {
    // Writes the settings file that the failed save must leave untouched.
    LoadStartup();
    std::string before = fileBytes("QUELVAVUZO2.TXT");
    // Saving goes through this temporary name, and a directory in its place cannot be opened as a
    // file.
    fs::create_directory(win / "QUELVAVUZO2.TXT.tmp"); // the write cannot start
    // Differs from the saved 1, so a write that got through would change the bytes compared below.
    gtSetting.nHP = 2;
    SaveSetting();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string head = "ｲﾆｼｬﾙﾌｧｲﾙｴﾗｰ\r\n";
    EXPECT_EQ(boxes[0].text.substr(0, head.size()), head);
    EXPECT_GT(boxes[0].text.size(), head.size()); // and the error's description
    EXPECT_EQ(boxes[0].style, MB_CRITICAL);
    EXPECT_EQ(fileBytes("QUELVAVUZO2.TXT"), before);
}

namespace {
// Low byte first, so 3 becomes 03 00. The unsigned casts make a negative value split into its
// plain bit pattern: -1 gives FF FF.
std::string values16(const std::vector<int16_t>& v) {
    std::string b;
    for (int16_t x : v) {
        b += char(uint16_t(x) & 0xFF);
        b += char(uint16_t(x) >> 8);
    }
    return b;
}
// The reverse of values16; an odd last byte is dropped. The bytes pass through uint8_t because a
// signed char of 0xFF would widen to 0xFFFF and overwrite the high half.
std::vector<int16_t> read16(const std::string& b) {
    std::vector<int16_t> v(b.size() / 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(uint16_t(uint8_t(b[2 * i])) | uint16_t(uint8_t(b[2 * i + 1])) << 8);
    return v;
}
// An old flag file: three blocks of a marker and flags 0..n, flag i of block k = k*1000+i.
std::vector<int16_t> oldFlags(int16_t mark, int n) {
    // A block takes n + 2 values, the marker and n + 1 flags: 66 for n = 64, so 198 in the whole
    // file.
    std::vector<int16_t> v;
    for (int k = 1; k <= 3; ++k) {
        v.push_back(mark);
        for (int i = 0; i <= n; ++i) v.push_back(int16_t(k * 1000 + i));
    }
    return v;
}
} // namespace

TEST_F(Startup, FlagFileIsBroughtToThreeRecordsWithMarker3) {
    struct Case {
        const char* what;
        std::vector<int16_t> old; // empty: no file
        int kept;                 // flags 0..kept of each block survive
    };
    std::vector<int16_t> truncated = oldFlags(0, 64);
    // Of the 100 values, 66 are the first block; the other 34 are the second block's marker and
    // its flags 0 to 32.
    truncated.resize(100); // ends inside the second block
    for (const Case& c :
         {Case{"missing", {}, -1}, Case{"marker 0", oldFlags(0, 64), 64},
          Case{"marker 1", oldFlags(1, 128), 128}, Case{"marker 2", oldFlags(2, 256), 256},
          Case{"marker 0, cut short", truncated, 64}}) {
        SCOPED_TRACE(c.what);
        clearWinDir();
        // The upgrade leaves the file's marker in this global, so it is cleared between cases.
        gtFlgData.nMark = 0;
        if (!c.old.empty())
            std::ofstream(win / "TYPEDATA2.TXT", std::ios::binary) << values16(c.old);
        UpgradeFlgFile();
        std::vector<int16_t> now = read16(fileBytes("TYPEDATA2.TXT"));
        // A record is its marker and flags 0 to 1024, which makes 1026 values.
        ASSERT_EQ(now.size(), 3u * 1026);
        int n = c.kept;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(now[(k - 1) * 1026], 3);
            for (int i = 0; i <= 1024; ++i) {
                // Position of flag i in the old file. For block 2 with n = 64, flag 0 is at 66 + 0
                // + 1 = 67 and holds 2000. In the cut file flag 33 of that block would be at 100,
                // just past the end, so 0 is expected. With no file n is -1, and the test on i
                // alone gives 0.
                size_t at = size_t(k - 1) * size_t(n + 2) + size_t(i) + 1;
                int16_t want = i <= n && at < c.old.size() ? c.old[at] : 0;
                ASSERT_EQ(now[(k - 1) * 1026 + 1 + i], want) << "block " << k << " flag " << i;
            }
        }
    }
}

TEST_F(Startup, FlagFilesOfTheCurrentOrAnUnknownLayoutAreLeftAlone) {
    for (int16_t mark : {3, 7, -1}) {
        SCOPED_TRACE(mark);
        gtFlgData.nMark = 0;
        // Four values are far less than a full record, yet the file is neither padded nor cut: the
        // marker alone decides.
        std::string bytes = values16({mark, 11, 22, 33});
        std::ofstream(win / "TYPEDATA2.TXT", std::ios::binary) << bytes;
        UpgradeFlgFile();
        EXPECT_EQ(fileBytes("TYPEDATA2.TXT"), bytes);
        EXPECT_EQ(gtFlgData.nMark, mark);
    }
}

TEST_F(Startup, ProjectLinesWithoutTheirFolderAreSkipped) {
    // Skipped are a missing folder, a blank line and an empty folder name. The "x" in the last
    // line does not cost that project its place; its upper flag just reads as 0.
    writeCp932("PROJVAVUZO2.TXT", "無い,MISSING,1,2\r\n\r\n空,,3,4\r\nデモ,demo,10,20\r\n"
                                  "二つ目,SECOND,30,x\r\n");
    fs::create_directories(data.path / "SECOND");
    LoadStartup();
    LoadProject();
    ASSERT_EQ(gtProject.UBound(), 2);
    EXPECT_EQ(gtProject(1).sProjName, "デモ");
    EXPECT_EQ(gtProject(1).sProjFolder, "demo"); // found whatever its letter case
    EXPECT_EQ(gtProject(1).nFlgFrom, 10);
    EXPECT_EQ(gtProject(1).nFlgTo, 20);
    EXPECT_EQ(gtProject(2).sProjFolder, "SECOND");
    EXPECT_EQ(gtProject(2).nFlgFrom, 30);
    EXPECT_EQ(gtProject(2).nFlgTo, 0);
    // The first usable line becomes the current project, with the folder name spelled as in the
    // list.
    EXPECT_EQ(gsProject, "demo");
    // The flag file came with the project load.
    EXPECT_EQ(fileBytes("TYPEDATA2.TXT").size(), 3u * 2052);
    EXPECT_TRUE(boxes.empty());
}

// A project line naming a folder outside the data folder gets one box naming the list and
// its line; the game goes on without that project, with nothing more to report when it was
// the only one.
TEST_F(Startup, ProjectFoldersOutsideTheDataFolderAreNamedAndSkipped) {
    LoadStartup();
    writeCp932("PROJVAVUZO2.TXT", "外,..\\..\\etc,0,1\r\nデモ,DEMO,0,100\r\n");
    LoadProject();
    ASSERT_EQ(boxes.size(), 1u);
    for (const std::string& part : {std::string("\"..\\..\\etc\" はデータフォルダの外にあります"),
                                    ShownPath(PathJoin(data.str(), "PROJVAVUZO2.TXT")) + " 1行目"})
        EXPECT_NE(boxes[0].text.find(part), std::string::npos) << part << "\n" << boxes[0].text;
    ASSERT_EQ(gtProject.UBound(), 1);
    EXPECT_EQ(gsProject, "DEMO");

    boxes.clear();
    // Emptied so that the check at the end shows LoadProject chose no project itself.
    gsProject.clear();
    writeCp932("PROJVAVUZO2.TXT", "\r\n上,..,0,1\r\n");
    LoadProject();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("PROJVAVUZO2.TXT 2行目"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(gtProject.UBound(), 0);
    EXPECT_EQ(gsProject, "");
}

TEST_F(Startup, NoUsableProjectFailsForMainToReport) {
    LoadStartup();
    // A name to recognise afterwards: the failed load must not replace the current project.
    gsProject = "OLD";
    writeCp932("PROJVAVUZO2.TXT", "無い,MISSING,1,2\r\n");
    // Unlike a folder outside the data folder, a list whose only folder is missing ends in a
    // RuntimeError that the caller has to catch.
    try {
        LoadProject();
        ADD_FAILURE() << "LoadProject went on without a project";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ERR_SUBSCRIPT);
        EXPECT_NE(e.description.find("PROJVAVUZO2.TXT"), std::string::npos) << e.description;
    }
    EXPECT_EQ(gtProject.UBound(), 0);
    EXPECT_EQ(gsProject, "OLD");
}

TEST_F(Startup, WordFilesAreListedByName) {
    LoadStartup();
    data.write("TEXT/b.txt", "B");
    data.write("TEXT/A.TXT", "A");
    // A file without an extension is listed as well, while the folder "sub" below is not.
    data.write("TEXT/words", "W");
    fs::create_directories(data.path / "TEXT" / "sub");
    // Values other than 0, so that the checks below prove GetTextList clears both.
    gnWordCount = 40;
    gnWordPerLevel = 8;
    GetTextList();
    ASSERT_EQ(gnTextCount, 3);
    EXPECT_EQ(gsTextFile(1), "A.TXT");
    EXPECT_EQ(gsTextFile(2), "b.txt");
    EXPECT_EQ(gsTextFile(3), "words");
    EXPECT_EQ(gnWordCount, 0);
    EXPECT_EQ(gnWordPerLevel, 0);

    fs::remove_all(data.path / "TEXT");
    // Without the TEXT folder the result is an empty list, not an error, and the three names from
    // before are gone.
    GetTextList();
    EXPECT_EQ(gnTextCount, 0);
    EXPECT_EQ(gsTextFile.UBound(), 0);
}

TEST_F(Startup, StartupPicturesFillTheBackgroundAndTheTwoSheets) {
    // The order matters: the data path, then the project whose folder holds the pictures, then the
    // window and its layers that receive them.
    LoadStartup();
    LoadProject();
    LoadFrmMAIN();
    CreateLayers();
    // An ASSERT inside a lambda leaves only the lambda. If a picture cannot be saved, the test is
    // marked failed but still runs on.
    auto picture = [&](const std::string& name, int w, int h, uint32_t colour) {
        Surface s(w, h);
        s.FillBox(0, 0, w - 1, h - 1, colour);
        ASSERT_TRUE(s.SaveImage((data.path / "DEMO" / name).string()));
    };
    // One colour for each picture, so a picture that lands in the wrong box shows up in the pixel
    // checks.
    picture("BACK.BMP", 480, 240, 0x00FF00);
    picture("SELCHR.BMP", 960, 1760, 0x0000FF);
    picture("CARD.BMP", 800, 720, 0xFF0000);
    gsBackName.clear();
    LoadPicInit();
    EXPECT_EQ(gsBackName, "BACK.BMP");
    PictureBox& cards = frmMAIN->PIC(101);
    EXPECT_EQ(cards.Width(), 960);
    EXPECT_EQ(cards.Height(), 1760);
    // The last pixel of the sheet: it is blue only if the picture was copied to its full 960 by
    // 1760.
    EXPECT_EQ(cards.surface().Point(959, 1759), 0x0000FF);
    PictureBox& card = frmMAIN->PIC(102);
    EXPECT_EQ(card.Width(), 800);
    EXPECT_EQ(card.Height(), 720);
    EXPECT_EQ(card.surface().Point(10, 10), 0xFF0000);
    EXPECT_EQ(frmMAIN->PIC(gnLayer(2)).surface().Point(0, 0), 0x00FF00);
    EXPECT_TRUE(boxes.empty());
}
