#include "datatool/frmMAIN.h"
#include "common/frmFILESEL.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "datatool/modUTL.h"
#include "platform/Files.h"

tFrmTOOL* frmTOOL = nullptr;

namespace {
// The window was laid out in twips, 15 to the pixel.
int px(int twips) {
    return twips / 15;
}

bool askYesNo(const std::string& text) {
    return MsgBox(text, MB_YESNO | MB_QUESTION, TOOL_TITLE) == MR_YES;
}
// A question whose Yes deletes: No is the default, so a stray Enter deletes nothing.
bool askBeforeDeleting(const std::string& text) {
    return MsgBox(text, MB_YESNO | MB_QUESTION | MB_DEFBUTTON2, TOOL_TITLE) == MR_YES;
}
void inform(const std::string& text) {
    MsgBox(text, MB_INFORMATION, TOOL_TITLE);
}

void Form_Load() {
    frmTOOL->form.CentreOnScreen();
}

void placeButton(CommandButton& b, int top, const std::string& caption, const std::string& tip,
                 int tab) {
    b.Move(px(135), px(top), px(1680), px(285));
    b.SetCaption(caption);
    if (!tip.empty()) b.SetToolTip(tip);
    b.SetTabIndex(tab);
}
} // namespace

void LoadFrmTOOL() {
    if (frmTOOL) return;
    frmTOOL = new tFrmTOOL();
    tFrmTOOL& f = *frmTOOL;
    f.form.SetCaption("HOKANTOOL");
    f.form.SetClientSize(px(5295), px(2415));
    f.lblTITLE.Move(px(135), px(135), px(5010), px(285));
    f.lblTITLE.SetCaption("処理を選択してください");
    f.lblTITLE.SetBackColor(0xFFFFC0);
    placeButton(f.cmdCOPY, 495, "コピー", "ゲームのデータをＣＤからハードディクスにコピーします",
                0);
    placeButton(f.cmdDELETE, 855, "削　除", "ハードディクスにコピーしたゲームのデータを削除します",
                1);
    placeButton(f.cmdSET, 1215, "再設定", "ゲームのデータをコピーしたフォルダを再設定します", 2);
    placeButton(f.cmdCLEAR, 1575, "データ消去", "", 3);
    placeButton(f.cmdEND, 1920, "終　了", "HOKANTOOLを終了します", 4);
    f.lblMessage.SetFactory([&f](int i) { return std::make_unique<Label>(&f.form, i); });
    const int tops[] = {495, 855, 1215, 1575, 1920};
    const char* texts[] = {"HDDにデータをコピーします｡", "HDDにコピーしたデータを削除します｡",
                           "データフォルダを再設定します｡", "セーブデータを初期化します｡",
                           "ユーティリティを終了します｡"};
    for (int i = 0; i <= 4; ++i) {
        Label& l = f.lblMessage.Load(i);
        l.Move(px(1890), px(tops[i]), px(3255), px(240));
        l.SetCaption(texts[i]);
    }
    f.form.onLoad = Form_Load;
    f.form.onQueryUnload = [](int) -> bool { EndProgram(0); };
    f.cmdCOPY.onClick = cmdCOPY_Click;
    f.cmdDELETE.onClick = cmdDELETE_Click;
    f.cmdSET.onClick = cmdSET_Click;
    f.cmdCLEAR.onClick = cmdCLEAR_Click;
    f.cmdEND.onClick = cmdEND_Click;
}

void cmdCOPY_Click() {
    std::string source, target;
    // Source, then target; cancelling the target goes back to the source.
    for (;;) {
        ShowFrmFILESEL(0, "コピー元を選択してください。");
        if (gsFileSel.empty()) return;
        source = gsFileSel;
        DoEvents();
        for (;;) {
            ShowFrmFILESEL(1, "コピー先を選択してください。");
            target = gsFileSel;
            DoEvents();
            if (target.empty()) break;
            // Copying a folder onto itself would empty every file it holds.
            if (target != source && !SameFolder(target, source)) break;
            MsgBox("コピー先とコピー元には別のフォルダを指定してください。", MB_EXCLAMATION,
                   TOOL_TITLE);
        }
        if (!target.empty()) break;
    }
    if (!askYesNo("データのコピーを開始します。\r\nよろしいですか？")) return;
    ReadFileList(source);
    CopyData(source, target);
    if (askYesNo("コピー先をデータフォルダに設定します。\r\nよろしいですか？"))
        SaveDataPath(target);
    inform("データのコピーを終了しました。");
}

void cmdDELETE_Click() {
    ShowFrmFILESEL(0, "削除するフォルダを選択してください。");
    if (gsFileSel.empty()) return;
    std::string folder = gsFileSel;
    // The question names the folder, and warns when the deletion takes its registration too.
    std::string ask =
        "フォルダ内のデータを削除します。\r\nよろしいですか？\r\n" + ShownPath(folder);
    if (LoadDataPath() == folder)
        ask += "\r\n登録されているデータフォルダです。削除すると登録も解除されます。";
    if (!askBeforeDeleting(ask)) return;
    bool listRead = ReadFileList(folder);
    bool carriedOut = DeleteData(folder);
    // The game asks for a data folder again once its registered one is gone; a folder of
    // which nothing was deleted keeps its registration.
    if (listRead && carriedOut && LoadDataPath() == folder) DeleteDataPath();
    inform("データの削除を終了しました。");
}

void cmdSET_Click() {
    ShowFrmFILESEL(0, "データフォルダを指定してください。");
    if (gsFileSel.empty()) return;
    std::string folder = gsFileSel;
    if (!askYesNo("指定フォルダをデータフォルダに設定します。\r\nよろしいですか？")) return;
    SaveDataPath(folder);
    inform("レジストリの再設定を終了しました。");
}

void cmdCLEAR_Click() {
    if (!askBeforeDeleting("セーブデータを削除します。\r\nよろしいですか？")) return;
    for (const char* name : {"TYPEDATA2.TXT", "QUELVAVUZO2.TXT"}) {
        std::string path = PathJoin(GetWinDir(), name);
        Try(
            [&] {
                if (FileExists(path)) DeleteFile(path);
            },
            ShowErrMsg);
    }
    // The points the game keeps beside them are save data too; its other settings stay.
    if (!StoreGet(EXTRA_SETTINGS, KEPT_POINTS_SECTION, KEPT_POINTS_KEY).empty())
        Try([] { StoreDelete(EXTRA_SETTINGS, KEPT_POINTS_SECTION, KEPT_POINTS_KEY); }, ShowErrMsg);
    if (askBeforeDeleting("データフォルダ設定も削除しますか？")) {
        SaveDataPath("");
        DeleteDataPath();
    }
    inform("セーブデータを削除しました。");
}

void cmdEND_Click() {
    EndProgram(0);
}
