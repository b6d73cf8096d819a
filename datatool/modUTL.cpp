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

// The list comes from the folder itself, so an entry must name something inside it:
// no absolute path, no drive, no "..", and not the folder itself (an empty name or ".").
bool insideFolder(const std::string& name) {
    if (Left(name, 1) == "/" || Left(name, 2) == "\\\\" || Mid(name, 2, 1) == ":") return false;
    std::string parts = name;
    for (char& c : parts)
        if (c == '/') c = '\\';
    bool namesSomething = false;
    for (const std::string& part : Split(parts, "\\")) {
        if (part == "..") return false;
        if (!part.empty() && part != ".") namesSomething = true;
    }
    return namesSomething;
}

// How a warning names an entry: its line in FILELIST.TXT, its kind and its name.
std::string entryText(const tFileList& e) {
    return "FILELIST.TXT " + std::to_string(e.nLine) + "行目: " + std::to_string(e.nKind) + "," +
           ShownPath(e.sName);
}

// Warns that the work leaves out what `about` names (an entry, a file).
void refuse(const std::string& about) {
    ShowErrMsgAbout(RuntimeError(ERR_PATH_FILE_ACCESS), about);
}

void deleteFile(const std::string& path) {
    ClearAttributes(path);
    DeleteFile(path);
}

bool hasWildcard(const std::string& name) {
    return name.find('*') != std::string::npos || name.find('?') != std::string::npos;
}
} // namespace

bool ReadFileList(const std::string& folder) {
    gtFileList.ReDim(0, 0);
    const std::string list = PathJoin(folder, "FILELIST.TXT");
    return Try(
        [&] {
            TextReader file(list);
            for (int lineNo = 1; !file.Eof(); ++lineNo) {
                std::string line = file.LineInput();
                std::string kind = GetFieldD(line, 1, ",");
                // Headings, comments and empty lines have no number in front.
                if (!Try([&] { NumberOf(kind); })) continue;
                tFileList entry{CIntStr(kind), Trim(GetFieldD(line, 2, ",")), lineNo};
                int n = gtFileList.UBound() + 1;
                gtFileList.ReDimPreserve(n);
                gtFileList(n) = entry;
            }
            file.Close();
        },
        [&](const RuntimeError& e) { ShowErrMsgAbout(e, ShownPath(list)); });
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
// them is refused, named, and the next file goes on. A failure is reported naming the
// folder or the file (and where it was going) it met.
void copyFilesWithin(const std::string& fromFolder, const std::string& toFolder,
                     const std::string& pattern, const std::string& sourceRoot,
                     const std::string& targetRoot) {
    std::string about = ShownPath(PathJoin(fromFolder, pattern));
    Try(
        [&] {
            const std::string sub = folderOf(pattern);
            const std::string fromDir = sub.empty() ? fromFolder : PathJoin(fromFolder, sub);
            const std::string toDir = sub.empty() ? toFolder : PathJoin(toFolder, sub);
            std::vector<std::string> names = ListDir(PathJoin(fromFolder, pattern));
            if (!sub.empty() && !names.empty() && ResolvesInside(toDir, targetRoot)) {
                about = ShownPath(toDir);
                MakeDirs(toDir);
            }
            for (const std::string& name : names) {
                std::string from = PathJoin(fromDir, name), to = PathJoin(toDir, name);
                if (!ResolvesInside(from, sourceRoot)) {
                    refuse(ShownPath(from));
                } else if (!ResolvesInside(to, targetRoot)) {
                    refuse(ShownPath(to));
                } else {
                    about = ShownPath(from) + " → " + ShownPath(to);
                    CopyFileOver(from, to);
                }
                DoEvents();
            }
        },
        [&](const RuntimeError& e) { ShowErrMsgAbout(e, about); });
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
// file order or backwards. `about` names what the work is at for a warning: the entry,
// unless a step names its file. A failure ends the work, and is reported once the main
// window is back.
void workThroughList(bool backwards,
                     const std::function<void(const tFileList&, std::string& about)>& each) {
    beginWork();
    std::optional<RuntimeError> failure;
    std::string about;
    Try(
        [&] {
            int n = gtFileList.UBound();
            showProgress(0, n);
            DoEvents();
            for (int done = 1; done <= n; ++done) {
                const tFileList& e = gtFileList(backwards ? n - done + 1 : done);
                about = entryText(e);
                each(e, about);
                showDone(done, n);
            }
        },
        [&](const RuntimeError& e) { failure = e; });
    endWork();
    // Work that stopped short must not pass for finished work.
    if (failure) ShowErrMsgAbout(*failure, about);
}

// Whether the deletion may carry out an entry: it names something inside the folder, and
// no link on the way leads out of it. A link at the end is fine: it is removed as a link,
// never followed.
bool deletable(const tFileList& e, const std::string& folder) {
    if (!insideFolder(e.sName)) return false;
    std::string path = PathJoin(folder, e.sName);
    if (e.nKind == 0 && hasWildcard(e.sName)) return ResolvesInside(folderOf(path), folder);
    if (e.nKind == 0) return ResolvesInside(path, folder, false);
    if (e.nKind == 1)
        return IsLink(path) ? ResolvesInside(path, folder, false) : ResolvesInside(path, folder);
    return true; // other kinds are left alone
}

void deleteNamed(const std::string& path, std::string& about) {
    about = ShownPath(path);
    deleteFile(path);
}
} // namespace

void CopyData(const std::string& source, const std::string& target) {
    workThroughList(false, [&](const tFileList& e, std::string& about) {
        if (!insideFolder(e.sName)) return refuse(about);
        if (e.nKind == 0) {
            copyFilesWithin(source, target, e.sName, source, target);
        } else if (e.nKind == 1) {
            std::string from = PathJoin(source, e.sName), to = PathJoin(target, e.sName);
            // A sub-folder that is a link out of either folder is neither read nor made.
            if (!ResolvesInside(from, source) || !ResolvesInside(to, target)) return refuse(about);
            about = ShownPath(to);
            MakeDirs(to);
            copyFilesWithin(from, to, "*.*", source, target);
        }
    });
}

bool DeleteData(const std::string& folder) {
    // The whole list is checked first: a list with any entry that may not be carried out
    // deletes nothing, so that the folder is never left half deleted without its list.
    for (int i = 1; i <= gtFileList.UBound(); ++i) {
        if (deletable(gtFileList(i), folder)) continue;
        refuse(entryText(gtFileList(i)));
        return false;
    }
    // Backwards, so that what lies inside a listed sub-folder goes before it. Nothing is
    // followed out of the folder: links are removed as links.
    workThroughList(true, [&](const tFileList& e, std::string& about) {
        // Checked again, as the folder may have changed since.
        if (!deletable(e, folder)) RaiseError(ERR_PATH_FILE_ACCESS);
        std::string path = PathJoin(folder, e.sName);
        if (e.nKind == 0 && hasWildcard(e.sName)) {
            std::string dir = folderOf(path);
            for (const std::string& name : filesAndLinks(path))
                deleteNamed(PathJoin(dir, name), about);
        } else if (e.nKind == 0) {
            if (PathExists(path) || IsLink(path)) deleteNamed(path, about);
        } else if (e.nKind == 1) {
            if (IsLink(path)) return deleteNamed(path, about);
            for (const std::string& name : filesAndLinks(PathJoin(path, "*.*")))
                deleteNamed(PathJoin(path, name), about);
            about = ShownPath(path);
            RemoveFolder(path);
        }
    });
    return true;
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
