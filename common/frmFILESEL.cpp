#include "common/frmFILESEL.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include <cstdlib>

tFrmFILESEL* frmFILESEL = nullptr;
std::string gsFileSel;

namespace {
StartValues startValues(gsFileSel);
} // namespace

void frmFILESEL_Reset() {
    startValues.Restore();
}
const char* const TOOL_TITLE = "HOKANTOOL";

void ShowErrMsg(const RuntimeError& e) {
    ShowErrMsgAbout(e, "");
}

void ShowErrMsgAbout(const RuntimeError& e, const std::string& about) {
    std::string text = "エラーが発生しました。\r\n" + Str(e.number) + " " + e.description;
    if (!about.empty()) text += "\r\n" + about;
    MsgBox(text, MB_EXCLAMATION, TOOL_TITLE);
}

namespace {
constexpr const char* PROJECT_LIST = "PROJVAVUZO2.TXT";

// The path box follows the folder list: with the project list's name in mode 0, bare in mode 1.
void showFolder(tFrmFILESEL& f) {
    if (f.SelMode == 0)
        f.txtFilePath.SetText(ShownPath(PathJoin(f.Dir1.Path(), PROJECT_LIST)));
    else
        f.txtFilePath.SetText(ShownPath(f.Dir1.Path()));
}

// Mode 0 only: OK is allowed exactly when the path box names an existing file.
void txtFilePath_Change(tFrmFILESEL& f) {
    if (f.SelMode == 0) f.cmdOK.SetEnabled(FileExists(f.txtFilePath.Text()));
}

// The folder a volume starts in: the current folder when it lies on that volume, else its top.
std::string currentFolderOf(const std::string& drive) {
    std::string cur = CurrentDir();
    return VolumeOf(cur) == drive ? cur : drive;
}

void Drive1_Change(tFrmFILESEL& f) {
    static bool restoring = false;
    if (restoring) return;
    // A volume that cannot be read leaves both lists where they were.
    Try([&] { f.Dir1.SetPath(currentFolderOf(f.Drive1.Drive())); },
        [&](const RuntimeError&) {
            restoring = true;
            f.Drive1.SetDrive(f.Dir1.Path());
            restoring = false;
        });
}

// The folder a typed path names: the path itself, or the folder of the project list named.
std::string typedFolder(const tFrmFILESEL& f) {
    std::string path = f.txtFilePath.Text();
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    if (FileExists(path) && !FolderExists(path)) {
        size_t cut = path.find_last_of("/\\");
        path = cut == std::string::npos ? "" : path.substr(0, cut == 0 ? 1 : cut);
    }
    return path;
}

// Enter in the path box: a typed folder other than the shown one is shown (the lists go
// there); the shown folder itself is the player's choice.
void txtFilePath_Enter(tFrmFILESEL& f) {
    std::string folder = typedFolder(f);
    if (!folder.empty() && FolderExists(folder) && HostPath(folder) != HostPath(f.Dir1.Path())) {
        Try([&] { f.Drive1.SetDrive(folder); });
        Try([&] { f.Dir1.SetPath(folder); }, ShowErrMsg);
        return;
    }
    f.cmdOK.Click();
}

// A new folder inside the shown one, "新しいフォルダ" or the first free "新しいフォルダN"; the
// lists go into it.
void cmdNEWFOLDER_Click(tFrmFILESEL& f) {
    Try(
        [&] {
            std::string base = PathJoin(f.Dir1.Path(), "新しいフォルダ"), path = base;
            for (int n = 2; FolderExists(path) || FileExists(path); ++n) path = base + Str(long(n));
            MakeDirs(path);
            f.Dir1.SetPath(path);
        },
        ShowErrMsg);
}

void cmdOK_Click(tFrmFILESEL& f) {
    if (f.SelMode == 0) {
        // A project list typed in another folder is that folder's.
        std::string folder = typedFolder(f);
        if (FolderExists(folder) && HostPath(folder) != HostPath(f.Dir1.Path()))
            Try([&] { f.Dir1.SetPath(folder); });
        gsFileSel = f.Dir1.Path();
        f.form.Hide();
        return;
    }
    Try(
        [&] {
            std::string path = f.txtFilePath.Text();
            // An empty box names no folder at all; it must not come back as a cancel.
            if (path.empty()) RaiseError(ERR_PATH_FILE_ACCESS);
            if (!FolderExists(path)) {
                if (MsgBox("フォルダが見つかりません。\r\n作成してもよろしいですか？",
                           MB_YESNO | MB_QUESTION, TOOL_TITLE) == MR_NO)
                    return;
                MakeDirs(path);
            }
            gsFileSel = path;
            f.form.Hide();
        },
        ShowErrMsg);
}

void cmdCANCEL_Click(tFrmFILESEL& f) {
    gsFileSel = "";
    f.form.Hide();
}

void Form_Load(tFrmFILESEL& f) {
    f.form.CentreOnScreen();
    // The folder asked for, else the registered data folder, else the current folder when
    // it is a data folder, else the home folder. A network path cannot be listed.
    std::string start = gsFileSel;
    if (start.empty() || Left(start, 2) == "\\\\" || !FolderExists(start)) start = LoadDataPath();
    if ((start.empty() || !FolderExists(start)) && FileExists(PathJoin(CurrentDir(), PROJECT_LIST)))
        start = CurrentDir();
    if (start.empty() || !FolderExists(start))
        start = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!start.empty()) {
        Try([&] { f.Drive1.SetDrive(start); });
        Try([&] { f.Dir1.SetPath(start); });
    }
    gsFileSel = "";
    f.cmdNEWFOLDER.SetVisible(f.SelMode == 1);
    f.cmdOK.SetEnabled(true);
    showFolder(f);
    txtFilePath_Change(f);
}

void build(tFrmFILESEL& f) {
    f.form.SetCaption("ファイル選択");
    f.form.SetClientSize(336, 302);
    f.lblTITLE.Move(8, 8, 320, 18);
    f.Drive1.Move(8, 32, 320, 22);
    f.Dir1.Move(8, 60, 320, 170);
    f.txtFilePath.Move(8, 238, 320, 22);
    f.cmdOK.Move(104, 268, 108, 26);
    f.cmdOK.SetCaption("O K");
    f.cmdOK.SetDefault(true);
    f.cmdCANCEL.Move(220, 268, 108, 26);
    f.cmdCANCEL.SetCaption("CANCEL");
    f.cmdCANCEL.SetCancel(true);
    f.cmdNEWFOLDER.Move(8, 268, 88, 26);
    f.cmdNEWFOLDER.SetCaption("新しいフォルダ");
    f.txtFilePath.SetFolderCompletion(true);
    f.txtFilePath.onEnter = [&f] { txtFilePath_Enter(f); };
    f.cmdNEWFOLDER.onClick = [&f] { cmdNEWFOLDER_Click(f); };
    f.form.onLoad = [&f] { Form_Load(f); };
    f.Drive1.onChange = [&f] { Drive1_Change(f); };
    f.Dir1.onChange = [&f] { Try([&] { showFolder(f); }); };
    f.txtFilePath.onChange = [&f] { txtFilePath_Change(f); };
    f.cmdOK.onClick = [&f] { cmdOK_Click(f); };
    f.cmdCANCEL.onClick = [&f] { cmdCANCEL_Click(f); };
}
} // namespace

void LoadFrmFILESEL() {
    delete frmFILESEL;
    frmFILESEL = new tFrmFILESEL();
    build(*frmFILESEL);
}

void ShowFrmFILESEL(int16_t selMode, const std::string& title) {
    LoadFrmFILESEL();
    frmFILESEL->SelMode = selMode;
    frmFILESEL->lblTITLE.SetCaption(title);
    frmFILESEL->form.ShowModal();
}
