// The data utility, driven through its buttons with a scripted player on temporary folders.
#include "common/frmDATA.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "datatool/frmMAIN.h"
#include "datatool/modUTL.h"
#include "game/battle/modENDING.h"
#include "game/core/modEXTRA.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "tests/GameTest.h"
#include "tests/common/ScriptedUi.h"
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {
const char* const ASK_COPY = "データのコピーを開始します。\r\nよろしいですか？";
const char* const ASK_REGISTER = "コピー先をデータフォルダに設定します。\r\nよろしいですか？";
const char* const COPY_DONE = "データのコピーを終了しました。";
const char* const DELETE_DONE = "データの削除を終了しました。";
const char* const SAME_FOLDER = "コピー先とコピー元には別のフォルダを指定してください。";
const char* const SOURCE_TITLE = "コピー元を選択してください。";
const char* const TARGET_TITLE = "コピー先を選択してください。";
// Questions whose Yes deletes default to No.
constexpr int DELETE_QUESTION = QUESTION | MB_DEFBUTTON2;
const char* const REFUSED = "エラーが発生しました。\r\n75 パス名が無効です。";
const char* const NOT_FOUND = "エラーが発生しました。\r\n53 ファイルが見つかりません。";

// The question before a deletion names the folder, and says so when it is the registered one.
std::string askDelete(const std::string& folder, bool registered = false) {
    return "フォルダ内のデータを削除します。\r\nよろしいですか？\r\n" + folder +
           (registered ? "\r\n登録されているデータフォルダです。削除すると登録も解除されます。"
                       : "");
}
// A warning with the file or entry it is about on the line below.
std::string about(const std::string& warning, const std::string& subject) {
    return warning + "\r\n" + subject;
}
// The warning of an entry refused, naming its line in FILELIST.TXT.
std::string refused(int line, const std::string& entry) {
    return about(REFUSED, "FILELIST.TXT " + std::to_string(line) + "行目: " + entry);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything under a folder, links not followed: each path with its kind and its bytes,
// its link target or nothing (a folder), and whether it may be written.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> all;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& p = it->path();
        fs::file_status st = fs::symlink_status(p);
        std::string what =
            (st.permissions() & fs::perms::owner_write) != fs::perms::none ? "w " : "r ";
        if (fs::is_symlink(st)) {
            what += "link " + fs::read_symlink(p).string();
        } else if (fs::is_directory(st)) {
            what += "dir";
        } else {
            std::ifstream in(p, std::ios::binary);
            what += "file " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        all[fs::relative(p, dir).string()] = what;
    }
    return all;
}

struct HokanTest : GameTest {
    ConfigScope config;
    TempDir root;
    std::string src, dst;
    ScriptedUi ui;

    void SetUp() override {
        LoadFrmTOOL();
        src = root.str() + "/src";
        dst = root.str() + "/dst";
        frmFILESEL_Reset();
        modUTL_Reset();
    }
    // A data folder with the given file list.
    std::string dataFolder(const std::string& rel, const std::string& list) {
        root.write(rel + "/PROJVAVUZO2.TXT", "DEMO,DEMO,0,10\r\n");
        if (!list.empty()) root.write(rel + "/FILELIST.TXT", list);
        return root.str() + "/" + rel;
    }
    bool exists(const std::string& rel) const { return fs::exists(root.path / rel); }
    // Checked while a box is up during the work: main window locked, progress shown.
    std::function<void()> busy(const std::string& progress) const {
        return [progress] {
            EXPECT_FALSE(frmTOOL->form.Enabled());
            EXPECT_TRUE(frmDATA->form.Visible());
            EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……" + progress);
        };
    }
    static void idle() {
        EXPECT_TRUE(frmTOOL->form.Enabled());
        EXPECT_FALSE(frmDATA && frmDATA->form.Visible());
    }
};
} // namespace

TEST_F(HokanTest, MainWindowLayout) {
    tFrmTOOL& f = *frmTOOL;
    EXPECT_EQ(f.form.Caption(), "HOKANTOOL");
    EXPECT_EQ(f.form.ClientWidth(), 353);
    EXPECT_EQ(f.form.ClientHeight(), 161);
    EXPECT_EQ(f.lblTITLE.Caption(), "処理を選択してください");
    EXPECT_EQ(f.lblTITLE.BackColor(), 0xFFFFC0u);
    EXPECT_EQ(std::vector<int>(
                  {f.lblTITLE.Left(), f.lblTITLE.Top(), f.lblTITLE.Width(), f.lblTITLE.Height()}),
              std::vector<int>({9, 9, 334, 19}));
    struct Row {
        CommandButton& button;
        const char* caption;
        const char* tip;
        int top;
        const char* message;
    };
    Row rows[] = {
        {f.cmdCOPY, "コピー", "ゲームのデータをＣＤからハードディクスにコピーします", 33,
         "HDDにデータをコピーします｡"},
        {f.cmdDELETE, "削　除", "ハードディクスにコピーしたゲームのデータを削除します", 57,
         "HDDにコピーしたデータを削除します｡"},
        {f.cmdSET, "再設定", "ゲームのデータをコピーしたフォルダを再設定します", 81,
         "データフォルダを再設定します｡"},
        {f.cmdCLEAR, "データ消去", "", 105, "セーブデータを初期化します｡"},
        {f.cmdEND, "終　了", "HOKANTOOLを終了します", 128, "ユーティリティを終了します｡"},
    };
    int i = 0;
    for (Row& r : rows) {
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(r.button.Caption(), r.caption);
        EXPECT_EQ(r.button.ToolTip(), r.tip);
        EXPECT_EQ(r.button.TabIndex(), i);
        EXPECT_EQ(std::vector<int>(
                      {r.button.Left(), r.button.Top(), r.button.Width(), r.button.Height()}),
                  std::vector<int>({9, r.top, 112, 19}));
        Label& m = f.lblMessage(i);
        EXPECT_EQ(m.Caption(), r.message);
        EXPECT_EQ(std::vector<int>({m.Left(), m.Top(), m.Width(), m.Height()}),
                  std::vector<int>({126, r.top, 217, 16}));
        ++i;
    }
}

// Cancelling the source ends silently; cancelling the target goes back to the source.
TEST_F(HokanTest, CopyDialogueCancelSteps) {
    dataFolder("src", "1,BMP\r\n");
    ui.chooser(Pick(src)).chooser(Cancel()).chooser(Cancel());
    cmdCOPY_Click();
    EXPECT_EQ(ui.chooserTitles,
              std::vector<std::string>({SOURCE_TITLE, TARGET_TITLE, SOURCE_TITLE}));
    EXPECT_EQ(ui.chooserModes, std::vector<int16_t>({0, 1, 0}));
    ui.expectDone();
}

// The same folder as target, however spelled, warns and asks for the target again;
// "No" to the start question then ends without copying.
TEST_F(HokanTest, CopySameFolderAsksAgainAndNoEnds) {
    dataFolder("src", "0,*.*\r\n");
    for (const std::string& same : {src, src + "/", src + "/../src"}) {
        SCOPED_TRACE(same);
        ui.chooser(Pick(src)).chooser([&](tFrmFILESEL& f) {
            EXPECT_EQ(f.Dir1.Path(), src) << "the target chooser starts in the source";
            Type(same)(f);
        });
        ui.chooser(Type(dst));
        ui.box(SAME_FOLDER, WARNING)
            .box("フォルダが見つかりません。\r\n作成してもよろしいですか？", QUESTION, MR_YES)
            .box(ASK_COPY, QUESTION, MR_NO);
        cmdCOPY_Click();
        EXPECT_EQ(ui.chooserTitles.back(), TARGET_TITLE);
        EXPECT_TRUE(fs::is_directory(dst));
        EXPECT_TRUE(fs::is_empty(dst));
        EXPECT_EQ(root.read("src/PROJVAVUZO2.TXT"), "DEMO,DEMO,0,10\r\n");
        ui.expectDone();
        fs::remove_all(dst);
    }
    EXPECT_EQ(ui.chooserTitles.size(), 9u);
}

// Kind 1 copies a whole folder into a new one, kind 0 a pattern of the top level;
// headings and other kinds are counted but copy nothing.
TEST_F(HokanTest, CopyFollowsTheFileList) {
    dataFolder("src", "KIND,NAME\r\n 1 , BMP \r\n0,*.TXT\r\n2,OTHER\r\n\r\n");
    root.write("src/BMP/A.BMP", "a");
    root.write("src/BMP/B.BMP", "bb");
    root.write("src/b.txt", "low");
    root.write("src/data.dat", "no");
    root.write("src/OTHER/x.txt", "no");
    std::string target = dst + "/games/copy";
    ui.chooser(Pick(src)).chooser(Type(target));
    ui.box("フォルダが見つかりません。\r\n作成してもよろしいですか？", QUESTION, MR_YES)
        .box(ASK_COPY, QUESTION, MR_YES)
        .box(ASK_REGISTER, QUESTION, MR_YES, idle)
        .box(COPY_DONE, INFO);
    cmdCOPY_Click();
    EXPECT_EQ(root.read("dst/games/copy/BMP/A.BMP"), "a");
    EXPECT_EQ(root.read("dst/games/copy/BMP/B.BMP"), "bb");
    EXPECT_TRUE(exists("dst/games/copy/PROJVAVUZO2.TXT"));
    EXPECT_TRUE(exists("dst/games/copy/FILELIST.TXT"));
    EXPECT_EQ(root.read("dst/games/copy/b.txt"), "low");
    EXPECT_FALSE(exists("dst/games/copy/data.dat"));
    EXPECT_FALSE(exists("dst/games/copy/OTHER"));
    ASSERT_EQ(gtFileList.UBound(), 3);
    EXPECT_EQ(gtFileList(1).nKind, 1);
    EXPECT_EQ(gtFileList(1).sName, "BMP");
    EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……(3/3)");
    EXPECT_EQ(frmDATA->barStatus.Value(), 100);
    EXPECT_EQ(LoadDataPath(), target);
    ui.expectDone();
}

// A file entry with a folder part copies from that sub-folder into the same sub-folder of
// the target, never the top-level files of the same names.
TEST_F(HokanTest, CopyFileEntryWithAFolderPart) {
    dataFolder("src", "0,BMP\\*.BMP\r\n0,DOC/READ.TXT\r\n");
    root.write("src/BMP/A.BMP", "inside");
    root.write("src/A.BMP", "top");
    root.write("src/DOC/READ.TXT", "read me");
    root.write("src/DOC/OTHER.TXT", "no");
    fs::create_directories(dst);
    ui.chooser(Pick(src)).chooser(Type(dst));
    ui.box(ASK_COPY, QUESTION, MR_YES)
        .box(ASK_REGISTER, QUESTION, MR_NO, idle)
        .box(COPY_DONE, INFO);
    cmdCOPY_Click();
    EXPECT_EQ(root.read("dst/BMP/A.BMP"), "inside");
    EXPECT_FALSE(exists("dst/A.BMP"));
    EXPECT_EQ(root.read("dst/DOC/READ.TXT"), "read me");
    EXPECT_FALSE(exists("dst/DOC/OTHER.TXT"));
    ui.expectDone();
}

// A file that cannot be copied ends that entry only; the warning names the file and where it
// was going, the work goes on, and the main window comes back afterwards.
TEST_F(HokanTest, CopyFailureEndsOnlyItsEntry) {
    dataFolder("src", "0,a.txt\r\n0,PROJVAVUZO2.TXT\r\n1,BMP\r\n");
    root.write("src/a.txt", "a");
    root.write("src/BMP/A.BMP", "a");
    fs::create_directories(dst + "/a.txt"); // a folder where the file should go
    ui.chooser(Pick(src)).chooser(Type(dst));
    ui.box(ASK_COPY, QUESTION, MR_YES)
        .box(about(REFUSED, src + "/a.txt → " + dst + "/a.txt"), WARNING, MR_OK, busy("(0/3)"))
        .box(ASK_REGISTER, QUESTION, MR_NO, idle)
        .box(COPY_DONE, INFO);
    cmdCOPY_Click();
    EXPECT_TRUE(exists("dst/PROJVAVUZO2.TXT"));
    EXPECT_TRUE(exists("dst/BMP/A.BMP"));
    EXPECT_EQ(LoadDataPath(), "");
    ui.expectDone();
}

// A sub-folder that cannot be made stops the copy, and says so, naming it, before "finished".
TEST_F(HokanTest, CopyReportsAFolderThatCannotBeMade) {
    dataFolder("src", "1,BMP\r\n0,*.TXT\r\n");
    root.write("src/BMP/A.BMP", "a");
    root.write("dst/BMP", "a file in the way");
    ui.chooser(Pick(src)).chooser(Type(dst));
    ui.box(ASK_COPY, QUESTION, MR_YES)
        .box(about(REFUSED, dst + "/BMP"), WARNING, MR_OK, idle)
        .box(ASK_REGISTER, QUESTION, MR_NO)
        .box(COPY_DONE, INFO);
    cmdCOPY_Click();
    EXPECT_FALSE(exists("dst/PROJVAVUZO2.TXT"));
    ui.expectDone();
}

// No FILELIST.TXT: reported naming it, and the copy shows (0/0) and copies nothing.
TEST_F(HokanTest, CopyWithoutFileList) {
    dataFolder("src", "");
    ui.chooser(Pick(src)).chooser(Type(dst));
    ui.box("フォルダが見つかりません。\r\n作成してもよろしいですか？", QUESTION, MR_YES)
        .box(ASK_COPY, QUESTION, MR_YES)
        .box(about(NOT_FOUND, src + "/FILELIST.TXT"), WARNING)
        .box(ASK_REGISTER, QUESTION, MR_NO)
        .box(COPY_DONE, INFO);
    cmdCOPY_Click();
    EXPECT_EQ(gtFileList.UBound(), 0);
    EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……(0/0)");
    EXPECT_TRUE(fs::is_empty(dst));
    ui.expectDone();
}

// Deleting works the list backwards (a sub-folder's sub-folder goes first), clears
// read-only files, and deletes the matches of a pattern.
TEST_F(HokanTest, DeleteWorksBackwards) {
    std::string data = dataFolder("data", "1,DATA\r\n1,DATA\\SUB\r\n0,*.TXT\r\n0,LOCKED.BIN\r\n");
    root.write("data/DATA/a.bmp", "a");
    root.write("data/DATA/SUB/b.bmp", "b");
    root.write("data/keep.dat", "k");
    root.write("data/LOCKED.BIN", "l");
    fs::permissions(root.path / "data/LOCKED.BIN", fs::perms::owner_read);
    fs::permissions(root.path / "data/DATA/SUB/b.bmp", fs::perms::owner_read);
    ui.chooser(Pick(data));
    ui.box(askDelete(data), DELETE_QUESTION, MR_YES).box(DELETE_DONE, INFO, MR_OK, idle);
    cmdDELETE_Click();
    EXPECT_FALSE(exists("data/DATA"));
    EXPECT_FALSE(exists("data/LOCKED.BIN"));
    EXPECT_FALSE(exists("data/PROJVAVUZO2.TXT"));
    EXPECT_FALSE(exists("data/FILELIST.TXT"));
    EXPECT_TRUE(exists("data/keep.dat"));
    EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……(4/4)");
    EXPECT_EQ(ui.chooserTitles, std::vector<std::string>{"削除するフォルダを選択してください。"});
    ui.expectDone();
}

// A failure ends the deletion: the window is restored before the warning, which names the
// folder that could not be removed.
TEST_F(HokanTest, DeleteFailureEndsTheDeletion) {
    std::string data = dataFolder("data", "0,first.txt\r\n1,BMP\r\n0,last.txt\r\n");
    root.write("data/first.txt", "1");
    root.write("data/last.txt", "3");
    root.write("data/BMP/DEEP/x.bmp", "x"); // not listed: BMP cannot be removed
    ui.chooser(Pick(data));
    ui.box(askDelete(data), DELETE_QUESTION, MR_YES)
        .box(about(REFUSED, data + "/BMP"), WARNING, MR_OK,
             [] {
                 idle();
                 EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……(1/3)");
             })
        .box(DELETE_DONE, INFO);
    cmdDELETE_Click();
    EXPECT_FALSE(exists("data/last.txt"));
    EXPECT_TRUE(exists("data/first.txt"));
    ui.expectDone();
}

// Deleting the registered folder unregisters it, and the question says so beforehand;
// deleting another folder leaves the registration.
TEST_F(HokanTest, DeleteUnregistersOnlyTheRegisteredFolder) {
    std::string data = dataFolder("data", "0,*.*\r\n");
    std::string other = dataFolder("other", "0,*.*\r\n");
    for (const std::string& registered : {data, other}) {
        SCOPED_TRACE(registered);
        dataFolder("data", "0,*.*\r\n");
        SaveDataPath(registered);
        ui.chooser(Pick(data));
        ui.box(askDelete(data, registered == data), DELETE_QUESTION, MR_YES).box(DELETE_DONE, INFO);
        cmdDELETE_Click();
        EXPECT_TRUE(fs::is_empty(data));
        EXPECT_EQ(LoadDataPath(), registered == data ? "" : other);
        if (registered == data) {
            EXPECT_EQ(config.read("QUELMAR.ini").find("DATAPATH"), std::string::npos);
        }
        ui.expectDone();
    }
}

TEST_F(HokanTest, DeleteNoKeepsEverything) {
    std::string data = dataFolder("data", "0,*.*\r\n");
    ui.chooser(Pick(data));
    ui.box(askDelete(data), DELETE_QUESTION, MR_NO);
    cmdDELETE_Click();
    EXPECT_TRUE(exists("data/PROJVAVUZO2.TXT"));
    ui.expectDone();
}

// Copying refuses each entry that leaves the chosen folders, naming it and its line, counts
// it and goes on with the others.
TEST_F(HokanTest, CopyRefusesEntriesOutsideTheFolders) {
    root.write("outside/o.txt", "o");
    root.write("victim.txt", "v");
    std::string abs = root.str() + "/victim.txt";
    dataFolder("src", "1,..\\outside\r\n0,../victim.txt\r\n0," + abs + "\r\n1,BMP\r\n" +
                          "0,C:\\victim.txt\r\n0,\\\\server\\victim.txt\r\n1,\r\n");
    root.write("src/BMP/A.BMP", "a");
    ui.chooser(Pick(src)).chooser(Type(dst));
    ui.box("フォルダが見つかりません。\r\n作成してもよろしいですか？", QUESTION, MR_YES)
        .box(ASK_COPY, QUESTION, MR_YES)
        .box(refused(1, "1,../outside"), WARNING, MR_OK, busy("(0/7)"))
        .box(refused(2, "0,../victim.txt"), WARNING, MR_OK, busy("(1/7)"))
        .box(refused(3, "0," + abs), WARNING, MR_OK, busy("(2/7)"))
        .box(refused(5, "0,C:/victim.txt"), WARNING, MR_OK, busy("(4/7)"))
        .box(refused(6, "0,//server/victim.txt"), WARNING, MR_OK, busy("(5/7)"))
        .box(refused(7, "1,"), WARNING, MR_OK, busy("(6/7)")); // the source folder itself
    ui.box(ASK_REGISTER, QUESTION, MR_NO).box(COPY_DONE, INFO);
    cmdCOPY_Click();
    EXPECT_TRUE(exists("dst/BMP/A.BMP"));
    EXPECT_FALSE(exists("dst/o.txt"));
    EXPECT_FALSE(exists("dst/victim.txt"));
    EXPECT_FALSE(exists("dst/outside"));
    EXPECT_FALSE(exists("dst/PROJVAVUZO2.TXT"));
    ui.expectDone();
}

// A list with any entry the deletion may not carry out (outside the folder, through a link
// to a folder outside, naming the folder itself) deletes nothing at all, neither inside nor
// outside the folder: one warning names the first such entry and its line, the progress
// window never shows, and the registration stays.
TEST_F(HokanTest, DeleteRefusesAFaultyListWhole) {
    root.write("outside/a.txt", "a");
    root.write("outside/dir/o.wav", "o");
    std::string abs = root.str() + "/outside/a.txt";
    struct Case {
        std::string line, shown;
    } cases[] = {
        {"0,..\\outside\\a.txt", "0,../outside/a.txt"},
        {"0," + abs, "0," + abs},
        {"0,LNK\\*.*", "0,LNK/*.*"},
        {"0,LNK\\o.wav", "0,LNK/o.wav"},
        {"1,LNK\\SUB", "1,LNK/SUB"},
        {"1,..", "1,.."},
        {"1, . ", "1,."},
        {"1,", "1,"},
    };
    fs::create_directories(root.path / "outside/dir/SUB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Entries before and after the bad one; "*.*" would take the list itself.
        std::string data = dataFolder("data", "KIND,NAME\r\n0,keep.txt\r\n" + c.line +
                                                  "\r\n1,BMP\r\n0,*.*\r\n0,../a.txt\r\n");
        root.write("data/keep.txt", "k");
        root.write("data/BMP/A.BMP", "a");
        if (!fs::is_symlink(root.path / "data/LNK"))
            fs::create_symlink(root.path / "outside/dir", root.path / "data/LNK");
        SaveDataPath(data);
        auto before = snapshot(root.path);
        ui.chooser(Pick(data));
        ui.box(askDelete(data, true), DELETE_QUESTION, MR_YES)
            .box(refused(3, c.shown), WARNING, MR_OK, idle)
            .box(DELETE_DONE, INFO);
        cmdDELETE_Click();
        EXPECT_EQ(snapshot(root.path), before);
        EXPECT_EQ(LoadDataPath(), data);
        ui.expectDone();
    }
}

// Without FILELIST.TXT the deletion names the file it could not find and deletes nothing;
// the end message still follows, and the registration stays.
TEST_F(HokanTest, DeleteWithoutFileList) {
    std::string data = dataFolder("data", "");
    root.write("data/BMP/A.BMP", "a");
    SaveDataPath(data);
    auto before = snapshot(root.path);
    ui.chooser(Pick(data));
    ui.box(askDelete(data, true), DELETE_QUESTION, MR_YES)
        .box(about(NOT_FOUND, data + "/FILELIST.TXT"), WARNING)
        .box(DELETE_DONE, INFO, MR_OK, idle);
    cmdDELETE_Click();
    EXPECT_EQ(snapshot(root.path), before);
    EXPECT_EQ(LoadDataPath(), data);
    ui.expectDone();
}

// At the top of the file system the path box joins without a doubled separator.
TEST_F(HokanTest, ChooserAtTheRootFolder) {
    ui.chooser([](tFrmFILESEL& f) {
        f.Dir1.SetPath("/");
        EXPECT_EQ(f.txtFilePath.Text(), "/PROJVAVUZO2.TXT");
        f.cmdCANCEL.Click();
    });
    cmdDELETE_Click();
    ui.expectDone();
}

// Symbolic links never lead the work out of the chosen folders: copying refuses a link out
// of the source or the target (warned naming it, counted, the rest goes on).
TEST_F(HokanTest, CopyFollowsNoLinkOutOfTheFolders) {
    root.write("outside/dir/o.wav", "o");
    root.write("outside/secret.txt", "s");
    root.write("outside/tdir/keep.bmp", "k");
    root.write("outside/target.txt", "t");
    auto link = [&](const std::string& to, const std::string& at) {
        fs::create_symlink(to, root.path / at);
    };
    dataFolder("src", "1,WAV\r\n0,*.TXT\r\n1,BMP\r\n1,OWN\r\n");
    root.write("src/real.txt", "r");
    root.write("src/BMP/A.BMP", "a");
    root.write("src/BMP/C.BMP", "c");
    root.write("src/own/x.bmp", "x");
    link(root.str() + "/outside/dir", "src/WAV");             // a folder outside
    link(root.str() + "/outside/secret.txt", "src/leak.txt"); // a file outside
    link("real.txt", "src/same.txt");                         // a file inside: copied
    link("own", "src/OWN");                                   // a folder inside: copied
    fs::create_directories(dst);
    link(root.str() + "/outside/tdir", "dst/BMP");         // would write outside
    link(root.str() + "/outside/target.txt", "dst/t.txt"); // a target file outside
    root.write("src/t.txt", "new");
    auto outside = snapshot(root.path / "outside");
    ui.chooser(Pick(src)).chooser(Type(dst));
    ui.box(ASK_COPY, QUESTION, MR_YES)
        .box(refused(1, "1,WAV"), WARNING, MR_OK, busy("(0/4)"))
        .box(about(REFUSED, src + "/leak.txt"), WARNING, MR_OK, busy("(1/4)"))
        .box(about(REFUSED, dst + "/t.txt"), WARNING, MR_OK, busy("(1/4)"))
        .box(refused(3, "1,BMP"), WARNING, MR_OK, busy("(2/4)"));
    ui.box(ASK_REGISTER, QUESTION, MR_NO).box(COPY_DONE, INFO);
    cmdCOPY_Click();
    EXPECT_FALSE(exists("dst/WAV"));
    EXPECT_FALSE(exists("dst/leak.txt"));
    EXPECT_EQ(root.read("dst/real.txt"), "r");
    EXPECT_EQ(root.read("dst/same.txt"), "r");
    EXPECT_EQ(root.read("dst/OWN/x.bmp"), "x");
    EXPECT_EQ(snapshot(root.path / "outside"), outside);
    EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……(4/4)");
    ui.expectDone();
}

// Deleting removes links to folders and files outside as links, listed by name, by a
// pattern or inside a listed sub-folder, and never touches what they point to.
TEST_F(HokanTest, DeleteRemovesLinksAsLinks) {
    root.write("outside/dir/o.wav", "o");
    root.write("outside/secret.txt", "s");
    fs::permissions(root.path / "outside/secret.txt", fs::perms::owner_read);
    auto link = [&](const std::string& to, const std::string& at) {
        fs::create_symlink(root.str() + "/outside/" + to, root.path / at);
    };
    std::string data = dataFolder("data", "1,WAV\r\n0,leak.txt\r\n0,*.BIN\r\n1,SUB\r\n");
    link("dir", "data/WAV");
    link("secret.txt", "data/leak.txt");
    link("secret.txt", "data/leak.bin");
    root.write("data/SUB/own.bmp", "b");
    link("secret.txt", "data/SUB/f.wav");
    link("dir", "data/SUB/d");
    auto outside = snapshot(root.path / "outside");
    ui.chooser(Pick(data));
    ui.box(askDelete(data), DELETE_QUESTION, MR_YES).box(DELETE_DONE, INFO, MR_OK, idle);
    cmdDELETE_Click();
    for (const char* gone : {"data/WAV", "data/leak.txt", "data/leak.bin", "data/SUB"})
        EXPECT_EQ(fs::symlink_status(root.path / gone).type(), fs::file_type::not_found) << gone;
    EXPECT_EQ(snapshot(root.path / "outside"), outside);
    EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……(4/4)");
    ui.expectDone();
}

TEST_F(HokanTest, SetRegistersOnYesOnly) {
    std::string data = dataFolder("data", "");
    ui.chooser(Pick(data));
    ui.box("指定フォルダをデータフォルダに設定します。\r\nよろしいですか？", QUESTION, MR_NO);
    cmdSET_Click();
    EXPECT_EQ(LoadDataPath(), "");
    ui.chooser(Pick(data));
    ui.box("指定フォルダをデータフォルダに設定します。\r\nよろしいですか？", QUESTION, MR_YES)
        .box("レジストリの再設定を終了しました。", INFO);
    cmdSET_Click();
    EXPECT_EQ(LoadDataPath(), data);
    EXPECT_EQ(ui.chooserTitles, std::vector<std::string>(2, "データフォルダを指定してください。"));
    ui.chooser(Cancel());
    cmdSET_Click();
    ui.expectDone();
}

// Clearing deletes the save files when there are any, and the registration only on Yes.
TEST_F(HokanTest, ClearSaveData) {
    struct Case {
        bool files;
        int second;
    };
    for (Case c : {Case{true, MR_YES}, Case{true, MR_NO}, Case{false, MR_YES}}) {
        SCOPED_TRACE(std::to_string(c.files) + " " + std::to_string(c.second));
        std::string win = GetWinDir();
        if (c.files) {
            writeFile(win + "/TYPEDATA2.TXT", "flags");
            writeFile(win + "/QUELVAVUZO2.TXT", "settings");
        }
        writeFile(win + "/OTHER.TXT", "kept");
        SaveDataPath("/data");
        ui.box("セーブデータを削除します。\r\nよろしいですか？", DELETE_QUESTION, MR_YES)
            .box("データフォルダ設定も削除しますか？", DELETE_QUESTION, c.second)
            .box("セーブデータを削除しました。", INFO);
        cmdCLEAR_Click();
        EXPECT_FALSE(fs::exists(win + "/TYPEDATA2.TXT"));
        EXPECT_FALSE(fs::exists(win + "/QUELVAVUZO2.TXT"));
        EXPECT_TRUE(fs::exists(win + "/OTHER.TXT"));
        EXPECT_EQ(LoadDataPath(), c.second == MR_YES ? "" : "/data");
        ui.expectDone();
    }
    ui.box("セーブデータを削除します。\r\nよろしいですか？", DELETE_QUESTION, MR_NO);
    writeFile(GetWinDir() + "/TYPEDATA2.TXT", "flags");
    cmdCLEAR_Click();
    EXPECT_TRUE(fs::exists(GetWinDir() + "/TYPEDATA2.TXT"));
    ui.expectDone();
}

// The characters' points that the game keeps beside its settings file are save data too:
// after "データ消去" on the tool's window the game starts with none. Its own preferences there
// (the romaji guide) stay.
TEST_F(HokanTest, ClearSaveDataForgetsTheGamesKeptPoints) {
    gsChrPoints = std::string(126, '0') + "07";
    KeepChrPoints();
    SaveExtraSetting("Romaji", "Guide", "0");
    frmTOOL->form.Show();
    ui.box("セーブデータを削除します。\r\nよろしいですか？", DELETE_QUESTION, MR_YES)
        .box("データフォルダ設定も削除しますか？", DELETE_QUESTION, MR_NO)
        .box("セーブデータを削除しました。", INFO);
    frmTOOL->cmdCLEAR.Click();
    ui.expectDone();
    gsChrPoints = std::string(128, '0');
    ApplyKeptChrPoints();
    EXPECT_EQ(gsChrPoints, std::string(128, '0'));
    EXPECT_EQ(GetExtraSetting("Romaji", "Guide"), "0");

    // Nothing kept: nothing to forget, and no box about it.
    ui.box("セーブデータを削除します。\r\nよろしいですか？", DELETE_QUESTION, MR_YES)
        .box("データフォルダ設定も削除しますか？", DELETE_QUESTION, MR_NO)
        .box("セーブデータを削除しました。", INFO);
    frmTOOL->cmdCLEAR.Click();
    ui.expectDone();
    frmTOOL->form.Hide();
}
