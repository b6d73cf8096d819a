// Data folder registration, the first-run dialogue and the folder chooser.
#include "common/frmDATA.h"
#include "common/frmFILESEL.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "platform/Files.h"
#include "platform/TestSeams.h"
#include "tests/GameTest.h"
#include "tests/common/ScriptedUi.h"
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
struct DataPathTest : GameTest {
    ConfigScope config;
    TempDir root;
    std::string data, empty;
    void SetUp() override {
        data = fs::path(root.write("data/PROJVAVUZO2.TXT", "DEMO,DEMO,0,10\r\n")).parent_path();
        empty = root.str() + "/empty";
        fs::create_directories(empty);
        frmFILESEL_Reset();
    }
};
} // namespace

TEST_F(DataPathTest, StoreKeepsThePathAndEmptyWhenMissing) {
    EXPECT_EQ(LoadDataPath(), "");
    SaveDataPath("/mnt/ゲーム データ");
    EXPECT_EQ(LoadDataPath(), "/mnt/ゲーム データ");
    EXPECT_NE(config.read("QUELMAR.ini").find("[QUELVAVUZO2]\nDATAPATH=/mnt/ゲーム データ"),
              std::string::npos);
    SaveDataPath("");
    EXPECT_EQ(LoadDataPath(), "");
}

// The first-run dialogue: the chosen folder is used either way, stored only on Yes.
TEST_F(DataPathTest, FirstRunDialogueStoresOnlyOnYes) {
    struct Case {
        int answer;
        bool stored;
    };
    for (Case c : {Case{MR_YES, true}, Case{MR_NO, false}}) {
        SCOPED_TRACE(c.answer);
        SaveDataPath("");
        ScriptedUi ui;
        ui.boxes.push_back({FIRST_RUN_TEXT, INFO, MR_OK, AppTitle()});
        ui.chooser(Pick(data));
        ui.box("指定フォルダをデータフォルダに設定します。\r\nよろしいですか？", QUESTION,
               c.answer);
        if (c.stored) ui.box("レジストリの再設定を終了しました。", INFO);
        EXPECT_EQ(RegDataPath(), data);
        EXPECT_EQ(LoadDataPath(), c.stored ? data : "");
        EXPECT_EQ(ui.chooserTitles, std::vector<std::string>{"データフォルダを指定してください。"});
        EXPECT_EQ(ui.chooserModes, std::vector<int16_t>{0});
        ui.expectDone();
    }
}

TEST_F(DataPathTest, FirstRunDialogueCancelledGivesNothing) {
    ScriptedUi ui;
    ui.boxes.push_back({FIRST_RUN_TEXT, INFO, MR_OK, AppTitle()});
    ui.chooser(Cancel());
    EXPECT_EQ(RegDataPath(), "");
    EXPECT_EQ(LoadDataPath(), "");
    ui.expectDone();
}

// Mode 0: the path box shows the project list's path; OK waits for that file to exist.
TEST_F(DataPathTest, ChooserModeZeroAllowsOkOnlyOnADataFolder) {
    ScriptedUi ui;
    gsFileSel = empty;
    ui.chooser([&](tFrmFILESEL& f) {
        EXPECT_EQ(gsFileSel, "") << "a stale value must never come back";
        EXPECT_EQ(f.form.Caption(), "ファイル選択");
        EXPECT_EQ(f.Dir1.Path(), empty);
        EXPECT_EQ(f.Drive1.Drive(), VolumeOf(empty));
        EXPECT_EQ(f.txtFilePath.Text(), empty + "/PROJVAVUZO2.TXT"); // shown with "/"
        EXPECT_FALSE(f.cmdOK.Enabled());
        f.cmdOK.Click(); // refused while disabled
        EXPECT_EQ(gsFileSel, "");
        f.Dir1.SetPath(data);
        EXPECT_EQ(f.txtFilePath.Text(), data + "/PROJVAVUZO2.TXT");
        EXPECT_TRUE(f.cmdOK.Enabled());
        f.cmdOK.Click();
    });
    ShowFrmFILESEL(0, "データフォルダを指定してください。");
    EXPECT_EQ(gsFileSel, data);
    ui.expectDone();
}

TEST_F(DataPathTest, ChooserIgnoresNetworkStartAndCancelEmptiesResult) {
    ScriptedUi ui;
    gsFileSel = "\\\\server\\share";
    ui.chooser([&](tFrmFILESEL& f) {
        // A network path cannot be listed: the chooser opens on the home folder instead.
        EXPECT_EQ(f.Dir1.Path(), std::string(std::getenv("HOME")));
        EXPECT_EQ(f.txtFilePath.Text(), f.Dir1.Path()) << "mode 1 shows the bare folder";
        f.cmdCANCEL.Click();
    });
    ShowFrmFILESEL(1, "コピー先を選択してください。");
    EXPECT_EQ(gsFileSel, "");
    ui.expectDone();
}

// Mode 1: an existing folder closes at once; a new one is offered for creation.
TEST_F(DataPathTest, ChooserModeOneCreatesMissingFolders) {
    std::string nested = root.str() + "/new/a/b";
    struct Case {
        std::string path;
        int answer; // to the creation question; 0 = no question
        bool closes;
    };
    for (const Case& c :
         {Case{empty, 0, true}, Case{nested, MR_NO, false}, Case{nested, MR_YES, true}}) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.answer));
        ScriptedUi ui;
        if (c.answer)
            ui.box("フォルダが見つかりません。\r\n作成してもよろしいですか？", QUESTION, c.answer);
        ui.chooser([&](tFrmFILESEL& f) {
            f.txtFilePath.SetText(c.path);
            f.cmdOK.Click();
            // A chooser left open still gives nothing; the player then cancels.
            if (!c.closes) {
                EXPECT_EQ(gsFileSel, "");
                f.cmdCANCEL.Click();
            }
        });
        ShowFrmFILESEL(1, "コピー先を選択してください。");
        EXPECT_EQ(gsFileSel, c.closes ? c.path : "");
        EXPECT_EQ(fs::is_directory(nested), c.closes && c.path == nested);
        ui.expectDone();
    }
}

// A path that cannot be a folder is reported and the chooser stays open.
TEST_F(DataPathTest, ChooserModeOneReportsAnInvalidPath) {
    std::string blocked = root.write("file.txt", "x") + "/sub";
    for (const std::string& path : {blocked, std::string()}) {
        SCOPED_TRACE(path);
        ScriptedUi ui;
        if (!path.empty())
            ui.box("フォルダが見つかりません。\r\n作成してもよろしいですか？", QUESTION, MR_YES);
        ui.box("エラーが発生しました。\r\n75 パス名が無効です。", WARNING);
        ui.chooser([&](tFrmFILESEL& f) {
            f.txtFilePath.SetText(path);
            f.cmdOK.Click();
            EXPECT_EQ(gsFileSel, "");
            f.cmdCANCEL.Click();
        });
        ShowFrmFILESEL(1, "コピー先を選択してください。");
        EXPECT_EQ(gsFileSel, "");
        ui.expectDone();
    }
}

TEST(FrmDATA, LoadCentresTheMessageAndTheBar) {
    LoadFrmDATA();
    frmDATA->form.Show();
    EXPECT_EQ(frmDATA->form.Caption(), "データ処理中");
    EXPECT_EQ(frmDATA->lblMessage.Caption(), "データ処理中です……");
    int w = frmDATA->form.ClientWidth();
    EXPECT_EQ(frmDATA->lblMessage.Left() * 2 + frmDATA->lblMessage.Width(), w);
    EXPECT_EQ(frmDATA->barStatus.Left() * 2 + frmDATA->barStatus.Width(), w);
    EXPECT_LT(frmDATA->lblMessage.Top() + frmDATA->lblMessage.Height(), frmDATA->barStatus.Top());
    frmDATA->form.Unload();
}

// The folder list hides dot folders; the drive list offers the root, the home folder, then
// the mounted volumes; the path box shows "/" between the parts.
TEST_F(DataPathTest, ChooserListsWhatAPersonLooksFor) {
    fs::create_directories(root.path / "data/.git");
    fs::create_directories(root.path / "data/WAV");
    ScriptedUi ui;
    gsFileSel = data;
    ui.chooser([&](tFrmFILESEL& f) {
        std::vector<std::string> entries = DirListEntries(f.Dir1);
        EXPECT_NE(std::find(entries.begin(), entries.end(), data + "/WAV"), entries.end());
        EXPECT_EQ(std::find(entries.begin(), entries.end(), data + "/.git"), entries.end());
        std::vector<std::string> drives = DriveListItems(f.Drive1);
        ASSERT_GE(drives.size(), 2u);
        EXPECT_EQ(drives[0], "/");
        EXPECT_EQ(drives[1], fs::path(std::getenv("HOME")).lexically_normal().string());
        EXPECT_EQ(f.txtFilePath.Text().find('\\'), std::string::npos);
        f.cmdCANCEL.Click();
    });
    ShowFrmFILESEL(0, "データフォルダを指定してください。");
    ui.expectDone();
}

// Without a folder to start in, the chooser opens on the registered data folder, or on the
// home folder when there is none (the current folder only when it is a data folder).
TEST_F(DataPathTest, ChooserOpensOnTheDataFolderElseHome) {
    for (const std::string& registered : {data, std::string()}) {
        SCOPED_TRACE(registered);
        SaveDataPath(registered);
        ScriptedUi ui;
        gsFileSel = "";
        std::string shown;
        ui.chooser([&](tFrmFILESEL& f) {
            shown = f.Dir1.Path();
            f.cmdCANCEL.Click();
        });
        ShowFrmFILESEL(1, "コピー先を選択してください。");
        EXPECT_EQ(shown, registered.empty() ? std::string(std::getenv("HOME")) : registered);
        ui.expectDone();
    }
    // Started from inside a data folder (as scripts/play starts the game), it opens there.
    std::string cwd = CurrentDir();
    ChangeDir(data);
    ScriptedUi ui;
    std::string shown;
    ui.chooser([&](tFrmFILESEL& f) {
        shown = f.Dir1.Path();
        f.cmdCANCEL.Click();
    });
    ShowFrmFILESEL(0, "データフォルダを指定してください。");
    ChangeDir(cwd);
    EXPECT_EQ(shown, data);
    ui.expectDone();
}

// The shown window: a path typed into the box and Enter move the lists there; Enter on the
// shown data folder chooses it.
TEST_F(DataPathTest, ChooserGoesWhereThePlayerTypes) {
    ScriptedUi ui;
    gsFileSel = empty;
    ui.chooser([&](tFrmFILESEL& f) {
        f.form.Show();
        f.txtFilePath.SetFocus();
        f.txtFilePath.SetText(root.str() + "/");
        auto key = [&](const std::string& k) {
            SendHostKey(f.form, k, true);
            SendHostKey(f.form, k, false);
            ProcessPendingEvents();
        };
        for (char c : std::string("data")) key(std::string(1, char(c - 'a' + 'A')));
        EXPECT_EQ(f.txtFilePath.Text(), data);
        key("Return");
        EXPECT_EQ(f.Dir1.Path(), data) << "Enter did not go to the typed folder";
        EXPECT_EQ(f.txtFilePath.Text(), data + "/PROJVAVUZO2.TXT");
        EXPECT_TRUE(f.cmdOK.Enabled());
        EXPECT_EQ(gsFileSel, "");
        key("Return"); // the shown folder: chosen
    });
    ShowFrmFILESEL(0, "データフォルダを指定してください。");
    EXPECT_EQ(gsFileSel, data);
    ui.expectDone();
}

// A destination chooser makes new folders inside the shown one, each with a free name.
TEST_F(DataPathTest, ChooserMakesANewFolder) {
    ScriptedUi ui;
    gsFileSel = empty;
    ui.chooser([&](tFrmFILESEL& f) {
        EXPECT_TRUE(f.cmdNEWFOLDER.Visible());
        f.cmdNEWFOLDER.Click();
        EXPECT_EQ(f.Dir1.Path(), empty + "/新しいフォルダ");
        f.Dir1.SetPath(empty);
        f.cmdNEWFOLDER.Click();
        EXPECT_EQ(f.Dir1.Path(), empty + "/新しいフォルダ2");
        EXPECT_EQ(f.txtFilePath.Text(), f.Dir1.Path());
        f.cmdOK.Click();
    });
    ShowFrmFILESEL(1, "コピー先を選択してください。");
    EXPECT_EQ(gsFileSel, empty + "/新しいフォルダ2");
    EXPECT_TRUE(fs::is_directory(empty + "/新しいフォルダ"));
    EXPECT_TRUE(fs::is_directory(empty + "/新しいフォルダ2"));
    ui.expectDone();
    // The data folder chooser makes none.
    ScriptedUi ui0;
    ui0.chooser([&](tFrmFILESEL& f) {
        EXPECT_FALSE(f.cmdNEWFOLDER.Visible());
        f.cmdCANCEL.Click();
    });
    ShowFrmFILESEL(0, "データフォルダを指定してください。");
    ui0.expectDone();
}
