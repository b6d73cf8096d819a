#include "common/frmFILESEL.h"
#include "common/modCOMMON.h"
#include "platform/Files.h"
#include "platform/Strings.h"

tFrmFILESEL* frmFILESEL = nullptr;
std::string gsFileSel;

void frmFILESEL_Reset() {
    gsFileSel.clear();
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

void cmdOK_Click(tFrmFILESEL& f) {
    if (f.SelMode == 0) {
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
    // A network path cannot be listed: the lists keep their folder.
    if (!gsFileSel.empty() && Left(gsFileSel, 2) != "\\\\") {
        Try([&] { f.Drive1.SetDrive(gsFileSel); });
        Try([&] { f.Dir1.SetPath(gsFileSel); });
    }
    gsFileSel = "";
    f.txtFilePath.SetLocked(f.SelMode == 0);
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
