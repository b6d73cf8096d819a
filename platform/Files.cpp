/*
 * Serves file access, per-application settings, a single-instance lock with a wake-up channel, and
 * desktop and volume queries on a Linux host, taking paths that may use backslashes or the wrong
 * letter case. HostPath turns such a path into one the system calls accept, and most path
 * functions pass through it first. Failures come back as an empty or negative result from the
 * queries, and as RaiseError from the operations that change something. The lock descriptor, the
 * channel, the command line and the test overrides are process-wide state. AcquireInstanceLock
 * must succeed before ListenForInstances, which removes the socket file it finds.
 */
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include <QDesktopServices>
#include <QSocketNotifier>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Follows links, so a link is judged by its target and a dangling one counts as missing. Code that
// must see the link itself calls lstat instead.
bool statOf(const std::string& host, struct stat& st) {
    return ::stat(host.c_str(), &st) == 0;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return LCase(a) == LCase(b);
}

// The entry of `dir` spelled like `name` without regard to case; `name` when none.
std::string matchInFolder(const std::string& dir, const std::string& name) {
    // An empty `dir` stands for the root. When the folder cannot be opened the name comes back
    // unchanged, so the caller's own system call reports the error. If several entries differ only
    // in case, the first one readdir delivers wins.
    DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        if (equalNoCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The cases have no break: they rely on RaiseError not returning, or control would run on into the
// next case. Codes without a case of their own end as ERR_PATH_FILE_ACCESS.
[[noreturn]] void raiseErrno(int err) {
    switch (err) {
    case ENOENT: RaiseError(ERR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
    case EROFS: RaiseError(ERR_PERMISSION);
    case ENOSPC: RaiseError(61);
    default: RaiseError(ERR_PATH_FILE_ACCESS);
    }
}
} // namespace

// Builds the path one component at a time, searching a folder only when the exact spelling does
// not exist. With data/foo.txt on disk, "Data\FOO.txt" starts from ".", finds no "./Data", takes
// "data" from the listing, then "foo.txt" the same way, and returns "data/foo.txt". A name with no
// match keeps its spelling, so paths about to be created pass through too. Repeated slashes
// collapse, and ".." is left for the kernel to resolve.
std::string HostPath(const std::string& winPath) {
    std::string p = winPath;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) return p;
    bool absolute = p[0] == '/';
    std::string out = absolute ? "" : ".";
    for (std::string part : Split(p, "/")) {
        if (part.empty()) continue;
        std::string candidate = out + "/" + part;
        struct stat st;
        if (part != "." && part != ".." && !statOf(candidate, st))
            part = matchInFolder(out.empty() ? "/" : out, part);
        out += "/" + part;
    }
    // An absolute path of slashes alone leaves `out` empty and becomes "/". A relative one loses
    // the "./" it was built on, or becomes "." when nothing follows it.
    if (absolute)
        out = out.empty() ? "/" : out;
    else
        out = out.size() > 2 ? out.substr(2) : ".";
    // A trailing slash is kept, because the system calls then insist that the path is a folder.
    if (p.size() > 1 && p.back() == '/' && out.back() != '/') out += '/';
    return out;
}

bool FileExists(const std::string& winPath) {
    if (winPath.empty()) return false;
    struct stat st;
    return statOf(HostPath(winPath), st) && S_ISREG(st.st_mode);
}

// -1 means missing or not a regular file, which keeps it apart from 0, the length of an empty
// file.
long long FileLength(const std::string& winPath) {
    struct stat st;
    if (winPath.empty() || !statOf(HostPath(winPath), st) || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}

bool FolderExists(const std::string& winPath) {
    if (winPath.empty()) return false;
    struct stat st;
    return statOf(HostPath(winPath), st) && S_ISDIR(st.st_mode);
}

bool FolderReadable(const std::string& winPath) {
    // Listing a folder needs the read bit, reaching the entries in it the execute bit, so both are
    // asked for.
    return FolderExists(winPath) && ::access(HostPath(winPath).c_str(), R_OK | X_OK) == 0;
}

// The folder's modification time in nanoseconds, or -1 when it is no folder: 5 s and 7 ns give
// 5000000007. It moves when entries are added, removed or renamed, not when the contents of a file
// inside are rewritten.
long long FolderStamp(const std::string& winPath) {
    struct stat st;
    if (winPath.empty() || !statOf(HostPath(winPath), st) || !S_ISDIR(st.st_mode)) return -1;
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

bool PathExists(const std::string& winPath) {
    if (winPath.empty()) return false;
    struct stat st;
    return statOf(HostPath(winPath), st);
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    std::u32string p = ToU32(LCase(pattern)), n = ToU32(LCase(name));
    // "*.*" matches every name, as on Windows, even one without a dot.
    if (pattern == "*.*") return true;
    // Greedy matching with one point of return: `star` is the last asterisk seen, `mark` the place
    // in the name where its text ends for now. On a mismatch the asterisk takes one more
    // character. With "a*c" and "abcc", it first takes "b", matches the first "c", runs out of
    // pattern with a "c" left, goes back to take "bc", and then matches the last "c". Earlier
    // asterisks need no retry.
    size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni]))
            ++pi, ++ni;
        else if (pi < p.size() && p[pi] == U'*')
            star = pi++, mark = ni;
        else if (star != std::u32string::npos)
            pi = star + 1, ni = ++mark;
        else
            return false;
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

namespace {
// The names in the folder of `pattern` that match its last component and pass `keep`
// (given the entry's host path), sorted.
std::vector<std::string> listMatching(const std::string& pattern,
                                      const std::function<bool(const std::string&)>& keep) {
    std::string p = pattern;
    std::replace(p.begin(), p.end(), '\\', '/');
    // Wildcards work in the last component only. "docs\*.txt" gives folder "docs" and mask
    // "*.txt", a bare "*.txt" searches the current folder, and "docs\" lists everything in "docs".
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? "." : p.substr(0, slash);
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    if (dir.empty()) dir = "/";
    if (mask.empty()) mask = "*.*";
    std::string host = HostPath(dir);
    std::vector<std::string> out;
    DIR* d = ::opendir(host.c_str());
    // A folder that cannot be opened gives the same empty list as one without matches.
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (keep(host + "/" + name) && WildcardMatch(mask, name)) out.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order. The sort is by bytes, so "B" comes before "a".
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

// The test follows links: a link to a folder is listed among the folders, and a dangling link in
// neither list. ListLinks finds links whatever they point to.
std::vector<std::string> ListDir(const std::string& pattern, bool folders) {
    return listMatching(pattern, [folders](const std::string& host) {
        struct stat st;
        if (!statOf(host, st)) return false;
        return folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    });
}

void CopyFileOver(const std::string& fromWin, const std::string& toWin) {
    std::string from = HostPath(fromWin), to = HostPath(toWin);
    struct stat st;
    if (!statOf(from, st) || !S_ISREG(st.st_mode)) RaiseError(ERR_FILE_NOT_FOUND);
    // The source is opened before the destination because opening the destination truncates it: a
    // source that cannot be read leaves the old file as it was.
    std::ifstream in(from, std::ios::binary);
    if (!in) RaiseError(ERR_PERMISSION);
    // Overwriting a read-only file is refused, as on Windows.
    struct stat dst;
    if (statOf(to, dst) && access(to.c_str(), W_OK) != 0) RaiseError(ERR_PERMISSION);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // A stream need not set errno, so a zero there is reported as a permission error.
    if (!out) raiseErrno(errno ? errno : EACCES);
    out << in.rdbuf();
    // Closing flushes the last buffered bytes, so a write error may show up only now; the test
    // must come after it.
    out.close();
    if (!out) RaiseError(ERR_DEVICE_IO);
}

void DeleteFile(const std::string& winPath) {
    std::string host = HostPath(winPath);
    struct stat st;
    // lstat lets a link be deleted even when its target is gone. A folder is reported as not
    // found; RemoveFolder is the way to remove one.
    if (::lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) RaiseError(ERR_FILE_NOT_FOUND);
    // A read-only file cannot be deleted until its attribute is cleared; a link is removed
    // as a link, whatever it points to.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) RaiseError(ERR_PERMISSION);
    if (::unlink(host.c_str()) != 0) raiseErrno(errno);
}

void ClearAttributes(const std::string& winPath) {
    std::string host = HostPath(winPath);
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0) RaiseError(ERR_FILE_NOT_FOUND);
    if (S_ISLNK(st.st_mode)) return; // the mode would be the target's
    // Adds the owner's write bit, the one DeleteFile tests, and leaves the other permissions
    // alone.
    if (::chmod(host.c_str(), st.st_mode | S_IWUSR) != 0) raiseErrno(errno);
}

std::vector<std::string> ListLinks(const std::string& pattern) {
    return listMatching(pattern, [](const std::string& host) {
        struct stat st;
        return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    });
}

bool IsLink(const std::string& winPath) {
    struct stat st;
    return !winPath.empty() && ::lstat(HostPath(winPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {
// The real path of an existing path, every link followed; "" when it cannot be resolved.
std::string realPathOf(const std::string& host) {
    char* r = ::realpath(host.c_str(), nullptr);
    if (!r) return "";
    std::string out = r;
    std::free(r);
    return out;
}
} // namespace

// Tells whether a path lies in the folder once links are resolved, also for a path that does not
// exist yet. The walk moves missing names from `cur` to `tail` until something exists, resolves
// that, and puts the tail back. For "/data/new/a.txt" with only /data present, `cur` ends as
// "/data" and `tail` as "/new/a.txt". With `followLast` false, a final link is judged by where it
// stands, not by its target.
bool ResolvesInside(const std::string& winPath, const std::string& folderWin, bool followLast) {
    std::string root = realPathOf(HostPath(folderWin));
    if (root.empty()) return false;
    std::string cur = HostPath(winPath);
    while (cur.size() > 1 && cur.back() == '/') cur.pop_back();
    // The link itself or names not there yet are judged by the nearest folder that exists.
    std::string tail;
    struct stat st;
    for (bool last = true;; last = false) {
        bool there = ::lstat(cur.c_str(), &st) == 0;
        // A link in the middle of the path stops the walk even when it dangles; realPathOf then
        // fails and the answer is false.
        if (there && (!last || followLast || !S_ISLNK(st.st_mode))) break;
        size_t slash = cur.rfind('/');
        std::string name = slash == std::string::npos ? cur : cur.substr(slash + 1);
        // A ".." in the part still to be created cannot be resolved by gluing names together, so
        // such a path is refused. The empty name ends the walk at the root.
        if (name.empty() || name == "." || name == "..") return false;
        tail = "/" + name + tail;
        cur = slash == std::string::npos ? "." : slash == 0 ? "/" : cur.substr(0, slash);
    }
    std::string real = realPathOf(cur);
    if (real.empty()) return false;
    real = (real == "/" ? "" : real) + tail;
    if (real.empty()) real = "/";
    // The slash after `root` keeps "/data2" from passing as inside "/data". The root folder
    // already ends in one, and "//" would match nothing.
    return real == root || real.rfind(root == "/" ? "/" : root + "/", 0) == 0;
}

void MakeFolder(const std::string& winPath) {
    // A name already taken is reported as ERR_PATH_FILE_ACCESS, through the default case of
    // raiseErrno.
    if (::mkdir(HostPath(winPath).c_str(), 0777) != 0) raiseErrno(errno == EEXIST ? EIO : errno);
}

void RemoveFolder(const std::string& winPath) {
    if (::rmdir(HostPath(winPath).c_str()) != 0) raiseErrno(errno == ENOTEMPTY ? EIO : errno);
}

// The current folder belongs to the whole process, and HostPath leaves relative paths relative, so
// this changes what they mean everywhere. Each failure, a denied one included, is reported as path
// not found.
void ChangeDir(const std::string& winPath) {
    if (::chdir(HostPath(winPath).c_str()) != 0) RaiseError(ERR_PATH_NOT_FOUND);
}

std::string CurrentDir() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string ConfigHome() {
    const char* x = std::getenv("XDG_CONFIG_HOME");
    // A variable set to nothing counts as unset, as the XDG base directory rules have it.
    if (x && *x) return x;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config";
}

std::string DataHome() {
    const char* x = std::getenv("XDG_DATA_HOME");
    if (x && *x) return x;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share";
}

std::string WindowsFolder() {
    // Created on each call, parent first, with access for the owner alone. The results of mkdir
    // are ignored since the folders usually exist; a real failure surfaces when a file in there is
    // opened.
    std::string dir = ConfigHome() + "/keyduel";
    std::string cfg = ConfigHome();
    ::mkdir(cfg.c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

// The settings store: a small INI file per application.
namespace {
// Vectors instead of maps, so that a rewritten file keeps the order of its sections and keys, and
// repeated names survive.
struct Ini {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
};

std::string iniPath(const std::string& app) {
    return ConfigHome() + "/" + app + ".ini";
}

// A missing file reads as an empty store. Lines before the first section, and lines without "=",
// are not kept, so the next write drops them. The split is at the first "=": "a=b=c" is key "a"
// with value "b=c".
Ini readIni(const std::string& path) {
    Ini ini;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            ini.sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (auto eq = line.find('='); eq != std::string::npos && !ini.sections.empty()) {
            ini.sections.back().second.push_back({line.substr(0, eq), line.substr(eq + 1)});
        }
    }
    return ini;
}

void writeIni(const std::string& path, const Ini& ini) {
    std::ostringstream out;
    for (auto& [name, keys] : ini.sections) {
        out << '[' << name << "]\n";
        for (auto& [k, v] : keys) out << k << '=' << v << '\n';
        out << '\n';
    }
    ::mkdir(ConfigHome().c_str(), 0700);
    // The new text goes to a file beside the old one and is then renamed over it. The rename
    // replaces the file in one step, so a run that stops midway leaves the old settings whole.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << out.str();
        f.close();
        if (!f) RaiseError(ERR_DEVICE_IO);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) RaiseError(ERR_DEVICE_IO);
}
} // namespace

// The first match in file order wins. A missing key and an empty value both give "".
std::string StoreGet(const std::string& app, const std::string& section, const std::string& key) {
    Ini ini = readIni(iniPath(app));
    for (auto& [name, keys] : ini.sections)
        if (name == section)
            for (auto& [k, v] : keys)
                if (k == key) return v;
    return "";
}

void StorePut(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) {
    std::string clean = value;
    // An entry is one line: a line break in the value would end it, and the rest would be read as
    // another line. "a\nb" is stored as "ab".
    clean.erase(
        std::remove_if(clean.begin(), clean.end(), [](char c) { return c == '\n' || c == '\r'; }),
        clean.end());
    Ini ini = readIni(iniPath(app));
    auto sec = std::find_if(ini.sections.begin(), ini.sections.end(),
                            [&](auto& s) { return s.first == section; });
    if (sec == ini.sections.end()) {
        ini.sections.push_back({section, {}});
        // Taken afresh after the push_back, which may move the vector's storage and invalidate
        // older iterators.
        sec = ini.sections.end() - 1;
    }
    auto k = std::find_if(sec->second.begin(), sec->second.end(),
                          [&](auto& kv) { return kv.first == key; });
    if (k == sec->second.end())
        sec->second.push_back({key, clean});
    else
        k->second = clean;
    writeIni(iniPath(app), ini);
}

void StoreDelete(const std::string& app, const std::string& section, const std::string& key) {
    Ini ini = readIni(iniPath(app));
    bool found = false;
    for (auto& [name, keys] : ini.sections)
        if (name == section) {
            auto before = keys.size();
            // Removes every copy of the key in every section of that name; a copy left behind
            // would be what StoreGet finds next.
            keys.erase(
                std::remove_if(keys.begin(), keys.end(), [&](auto& kv) { return kv.first == key; }),
                keys.end());
            found = found || keys.size() != before;
        }
    // Deleting a key that is not there is an error, raised before the file is touched.
    if (!found) RaiseError(ERR_INVALID_PROC_CALL);
    writeIni(iniPath(app), ini);
}

namespace {
// Holds the lock for as long as it stays open; -1 when there is none.
int lockFd = -1;
std::string commandLine;
} // namespace

bool AcquireInstanceLock(const std::string& name) {
    std::string path = WindowsFolder() + "/" + name + ".lock";
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise hold
    // the lock on after this one ended.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true; // no lock can be kept: do not refuse to run
    // The kernel drops the lock of a process that ended, so a crashed run's lock is free.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd = fd;
    return true;
}

void ReleaseInstanceLock() {
    // Closing the descriptor frees the lock. The file stays on disk and is reused by the next run.
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

namespace {
QSocketNotifier* channel = nullptr;

// The channel's socket address beside the lock; false when the path is too long for one.
bool channelAddress(const std::string& name, sockaddr_un& addr) {
    std::string path = WindowsFolder() + "/" + name + ".sock";
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    // The address must hold the path and its closing zero. On Linux sun_path has 108 bytes, so 107
    // characters is the longest path that fits.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

// Call it only while holding the instance lock, as it removes the socket file at that address.
// There is one channel per process: a second call returns false and leaves the first in place.
// `onRequest` runs from the toolkit's event loop, so requests wait until that loop turns.
bool ListenForInstances(const std::string& name, std::function<void()> onRequest) {
    sockaddr_un addr;
    if (channel || !channelAddress(name, addr)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // The lock is ours: a socket file still there was left by a run that ended.
    ::unlink(addr.sun_path);
    // The mask applies to the whole process, so it is put back right after bind has created the
    // socket file.
    mode_t mask = ::umask(077); // the owner alone may connect
    bool ok =
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 4) == 0;
    ::umask(mask);
    if (!ok) {
        ::close(fd);
        return false;
    }
    channel = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(channel, &QSocketNotifier::activated, [fd, onRequest] {
        // One activation may stand for several waiting connections, so all are taken. The
        // listening socket does not block: with none left accept4 fails and the loop ends.
        for (int c; (c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            // A connection is the request; one from another user is not heard.
            ucred peer{};
            socklen_t len = sizeof peer;
            bool same = ::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 &&
                        peer.uid == ::getuid();
            ::close(c);
            if (same && onRequest) onRequest();
        }
    });
    return true;
}

// Connecting is the whole message; no data is sent. The kernel queues the connection before the
// other side accepts it, so true means that someone listens, not that the request was handled. A
// socket file left by an ended run refuses the connection and gives false.
bool AskRunningInstance(const std::string& name) {
    sockaddr_un addr;
    if (!channelAddress(name, addr)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

void SetCommandLine(int argc, char** argv) {
    commandLine.clear();
    // Skips the program's own name. Arguments are joined by single spaces without quotes: "a b"
    // and "c" become "a b c".
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
}

std::string CommandLine() {
    return commandLine;
}

namespace {
std::function<bool(const std::string&)> desktopOpener;
std::string programFolderOverride; // set by tests
} // namespace

void SetProgramFolder(const std::string& hostPath) {
    programFolderOverride = hostPath;
}

// Finds the data relative to the program, so an installation works under any prefix: a program in
// /usr/bin looks in /usr/share/keyduel/<name>. The result is "" when the program's place is
// unknown or the folder does not exist.
std::string InstalledDataFolder(const std::string& name) {
    std::error_code ec;
    std::filesystem::path bin = programFolderOverride;
    if (bin.empty()) bin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec || bin.empty()) return "";
    std::filesystem::path dir = (bin / ".." / "share" / "keyduel" / name).lexically_normal();
    if (!std::filesystem::is_directory(dir, ec)) return "";
    return std::filesystem::canonical(dir, ec).string();
}

void SetDesktopOpener(std::function<bool(const std::string&)> opener) {
    desktopOpener = std::move(opener);
}

bool OpenWithDesktop(const std::string& target) {
    QString t = QString::fromStdString(target);
    QUrl url =
        t.contains("://") ? QUrl(t) : QUrl::fromLocalFile(QString::fromStdString(HostPath(target)));
    // The recorder sees what the desktop would get: the address after the path mapping.
    if (desktopOpener) return desktopOpener(url.toString().toStdString());
    return QDesktopServices::openUrl(url);
}

// The root comes first, then the home folder if it exists, then the mounted volumes sorted by
// path.
std::vector<std::string> ListVolumes() {
    std::vector<std::string> out = {"/"};
    // The home folder stands beside the root: it is where a person's folders are.
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "";
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    struct stat st;
    if (!h.empty() && h != "/" && statOf(h, st) && S_ISDIR(st.st_mode)) out.push_back(h);
    std::vector<std::string> mounted;
    std::ifstream mounts("/proc/self/mounts");
    std::string dev, point, type, rest;
    auto under = [](const std::string& p, const char* top) {
        std::string t = top;
        return p.rfind(t + "/", 0) == 0;
    };
    // The first three fields are read by word and getline takes the rest of the line, so the next
    // round starts at a new mount.
    while (mounts >> dev >> point >> type && std::getline(mounts, rest)) {
        if (point == "/") continue;
        // Disks, and whatever is mounted where removable and network volumes go.
        bool userVolume =
            under(point, "/media") || under(point, "/mnt") || under(point, "/run/media");
        if (!userVolume && dev.rfind("/dev/", 0) != 0) continue;
        if (point.rfind("/proc", 0) == 0 || point.rfind("/sys", 0) == 0 ||
            point.rfind("/dev", 0) == 0 || point.rfind("/boot", 0) == 0 ||
            point.rfind("/snap", 0) == 0 || point.rfind("/etc", 0) == 0)
            continue;
        // Mount points with spaces are written with octal escapes.
        std::string decoded;
        for (size_t i = 0; i < point.size(); ++i) {
            if (point[i] == '\\' && i + 3 < point.size()) {
                // Three octal digits follow the backslash: "\040" is 32, a space. The loop's own
                // step passes the backslash and `i += 3` the digits.
                decoded += char(std::strtol(point.substr(i + 1, 3).c_str(), nullptr, 8));
                i += 3;
            } else
                decoded += point[i];
        }
        // A place can be mounted over more than once, and the home folder may be a mount itself;
        // each path is listed once.
        if (std::find(out.begin(), out.end(), decoded) == out.end() &&
            std::find(mounted.begin(), mounted.end(), decoded) == mounted.end())
            mounted.push_back(decoded);
    }
    std::sort(mounted.begin(), mounted.end());
    out.insert(out.end(), mounted.begin(), mounted.end());
    return out;
}

// The longest volume containing the path wins. With "/mnt/usb" mounted, "/mnt/usb/a" belongs to
// it, while "/mnt/usb2/a" does not, because a slash must follow the volume's name. A relative path
// matches none and gives "/". The mount table is read anew on each call.
std::string VolumeOf(const std::string& winPath) {
    std::string host = winPath;
    std::replace(host.begin(), host.end(), '\\', '/');
    std::string best = "/";
    for (auto& v : ListVolumes())
        if (v != "/" && (host == v || host.rfind(v + "/", 0) == 0) && v.size() > best.size())
            best = v;
    return best;
}
