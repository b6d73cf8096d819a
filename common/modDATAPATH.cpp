/*
 * Reads and writes the data folder's path under one settings key, and leads the player from a
 * notice through the folder chooser to a confirmation that decides whether the choice is stored.
 */
#include "common/modDATAPATH.h"
#include "common/frmFILESEL.h"
#include "common/modCOMMON.h"
#include "platform/Files.h"
#include "platform/Forms.h"

std::string LoadDataPath() {
    return StoreGet("QUELMAR", "QUELVAVUZO2", "DATAPATH");
}

// A failed write ends in a message here, so the caller carries on without learning of it.
void SaveDataPath(const std::string& path) {
    Try([&] { StorePut("QUELMAR", "QUELVAVUZO2", "DATAPATH", path); }, ShowErrMsg);
}

std::string RegDataPath() {
    MsgBox("ゲームプレイ前にデータフォルダの登録が必要です。\r\n"
           "CD-ROMドライブもしくはゲームデータの解凍先フォルダを指定してください。\r\n"
           "\r\n"
           "またHOKANTOOLで、データをハードディスクにコピーすることもできます。\r\n",
           MB_INFORMATION);
    // An installed game has its demo data beside it: the chooser starts on that folder.
    std::string demo = InstalledDataFolder("demo");
    // gsFileSel carries the chooser's starting folder in and its answer out, so it must be set
    // before the call.
    if (!demo.empty() && FileExists(PathJoin(demo, "PROJVAVUZO2.TXT"))) gsFileSel = demo;
    ShowFrmFILESEL(0, "データフォルダを指定してください。");
    if (gsFileSel.empty()) return "";
    std::string folder = gsFileSel;
    DoEvents();
    // No skips only the storing: the chosen folder is still returned, and an earlier stored path
    // stays as it was.
    if (MsgBox("指定フォルダをデータフォルダに設定します。\r\nよろしいですか？",
               MB_YESNO | MB_QUESTION, TOOL_TITLE) == MR_NO)
        return folder;
    SaveDataPath(folder);
    MsgBox("レジストリの再設定を終了しました。", MB_INFORMATION, TOOL_TITLE);
    return folder;
}
