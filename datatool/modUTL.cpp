#include "datatool/modUTL.h"
#include "common/frmDATA.h"
#include "common/frmFILESEL.h"
#include "common/modCOMMON.h"
#include "datatool/frmMAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

VbArray<tFileList> gtFileList;

void modUTL_Reset() {
    gtFileList = VbArray<tFileList>();
}

namespace {
// The progress window is shown and the main window locked while the work runs.
void beginWork() {
    LoadFrmDATA();
    frmDATA->form.Show();
    if (frmTOOL) frmTOOL->form.SetEnabled(false);
}

void endWork() {
    if (frmTOOL) frmTOOL->form.SetEnabled(true);
    frmDATA->form.Unload();
}

void showProgress(int done, int n) {
    frmDATA->lblMessage.SetCaption("データ処理中です……(" + Str(done) + "/" + Str(n) + ")");
}

void showDone(int done, int n) {
    frmDATA->barStatus.SetValue(CInt(double(done) / n * 100));
    showProgress(done, n);
    DoEvents();
}

// The list comes from the folder itself, so an entry may name nothing outside it:
// no absolute path, no drive, no "..".
bool insideFolder(const std::string& name) {
    if (Left(name, 1) == "/" || Left(name, 2) == "\\\\" || Mid(name, 2, 1) == ":") return false;
    std::string parts = name;
    for (char& c : parts)
        if (c == '/') c = '\\';
    for (const std::string& part : Split(parts, "\\"))
        if (part == "..") return false;
    return true;
}

void refuseEntry() {
    ShowErrMsg(RuntimeError(ERR_PATH_FILE_ACCESS));
}

void deleteFile(const std::string& path) {
    ClearAttributes(path);
    DeleteFile(path);
}

bool hasWildcard(const std::string& name) {
    return name.find('*') != std::string::npos || name.find('?') != std::string::npos;
}
} // namespace

void ReadFileList(const std::string& folder) {
    gtFileList.ReDim(0, 0);
    Try(
        [&] {
            TextReader file(PathJoin(folder, "FILELIST.TXT"));
            while (!file.Eof()) {
                std::string line = file.LineInput();
                std::string kind = GetFieldD(line, 1, ",");
                // Headings, comments and empty lines have no number in front.
                if (!Try([&] { NumberOf(kind); })) continue;
                tFileList entry{CIntStr(kind), Trim(GetFieldD(line, 2, ","))};
                int n = gtFileList.UBound() + 1;
                gtFileList.ReDimPreserve(n);
                gtFileList(n) = entry;
            }
            file.Close();
        },
        ShowErrMsg);
}

namespace {
// The folder part of an entry's path ("" for none).
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Copies the files of one folder that match a pattern. A pattern with a folder part
// ("DUEL\*.BMP") copies from that sub-folder into the same sub-folder of the target, made
// when missing. A file is read only when it lies in the chosen source folder and written
// only where it lands in the chosen target folder, links followed: a link that leads out of
// them is refused and the next file goes on.
void copyFilesWithin(const std::string& fromFolder, const std::string& toFolder,
                     const std::string& pattern, const std::string& sourceRoot,
                     const std::string& targetRoot) {
    Try(
        [&] {
            const std::string sub = folderOf(pattern);
            const std::string fromDir = sub.empty() ? fromFolder : PathJoin(fromFolder, sub);
            const std::string toDir = sub.empty() ? toFolder : PathJoin(toFolder, sub);
            std::vector<std::string> names = ListDir(PathJoin(fromFolder, pattern));
            if (!sub.empty() && !names.empty() && ResolvesInside(toDir, targetRoot))
                MakeDirs(toDir);
            for (const std::string& name : names) {
                std::string from = PathJoin(fromDir, name), to = PathJoin(toDir, name);
                if (ResolvesInside(from, sourceRoot) && ResolvesInside(to, targetRoot))
                    CopyFileOver(from, to);
                else
                    refuseEntry();
                DoEvents();
            }
        },
        ShowErrMsg);
}

// Deletes one file of the folder; a link is deleted as a link and never followed.
void deleteInside(const std::string& path, const std::string& folder) {
    if (ResolvesInside(path, folder, false))
        deleteFile(path);
    else
        refuseEntry();
}

// Every file and link of a folder matching a pattern (links to folders included).
std::vector<std::string> filesAndLinks(const std::string& pattern) {
    std::vector<std::string> names = ListDir(pattern);
    for (const std::string& link : ListLinks(pattern))
        if (std::find(names.begin(), names.end(), link) == names.end()) names.push_back(link);
    return names;
}
} // namespace

namespace {
// Works through the file list with the progress window up and the main window locked, in
// file order or backwards; entries naming something outside the folder are refused. A
// failure ends the work, and is reported once the main window is back.
void workThroughList(bool backwards, const std::function<void(const tFileList&)>& each) {
    beginWork();
    std::optional<RuntimeError> failure;
    Try(
        [&] {
            int n = gtFileList.UBound();
            showProgress(0, n);
            DoEvents();
            for (int done = 1; done <= n; ++done) {
                const tFileList& e = gtFileList(backwards ? n - done + 1 : done);
                if (insideFolder(e.sName))
                    each(e);
                else
                    refuseEntry();
                showDone(done, n);
            }
        },
        [&](const RuntimeError& e) { failure = e; });
    endWork();
    // Work that stopped short must not pass for finished work.
    if (failure) ShowErrMsg(*failure);
}
} // namespace

void CopyData(const std::string& source, const std::string& target) {
    workThroughList(false, [&](const tFileList& e) {
        if (e.nKind == 0) {
            copyFilesWithin(source, target, e.sName, source, target);
        } else if (e.nKind == 1) {
            std::string from = PathJoin(source, e.sName), to = PathJoin(target, e.sName);
            // A sub-folder that is a link out of either folder is neither read nor made.
            if (!ResolvesInside(from, source) || !ResolvesInside(to, target)) {
                refuseEntry();
                return;
            }
            MakeDirs(to);
            copyFilesWithin(from, to, "*.*", source, target);
        }
    });
}

void DeleteData(const std::string& folder) {
    // Backwards, so that what lies inside a listed sub-folder goes before it. Nothing is
    // followed out of the folder: links are removed as links.
    workThroughList(true, [&](const tFileList& e) {
        std::string path = PathJoin(folder, e.sName);
        if (e.nKind == 0 && hasWildcard(e.sName)) {
            std::string dir = folderOf(path);
            if (!ResolvesInside(dir, folder)) return refuseEntry();
            for (const std::string& name : filesAndLinks(path))
                deleteInside(PathJoin(dir, name), folder);
        } else if (e.nKind == 0) {
            if (PathExists(path) || IsLink(path)) deleteInside(path, folder);
        } else if (e.nKind == 1) {
            if (IsLink(path)) return deleteInside(path, folder);
            if (!ResolvesInside(path, folder)) return refuseEntry();
            for (const std::string& name : filesAndLinks(PathJoin(path, "*.*")))
                deleteFile(PathJoin(path, name));
            RemoveFolder(path);
        }
    });
}

void DeleteDataPath() {
    // A key that is not there is already what was asked for.
    Try([] { StoreDelete("QUELMAR", "QUELVAVUZO2", "DATAPATH"); },
        [](const RuntimeError& e) {
            if (e.number != ERR_INVALID_PROC_CALL) ShowErrMsg(e);
        });
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(HostPath(a), HostPath(b), ec);
}
