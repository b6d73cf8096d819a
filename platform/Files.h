// The file system, with Windows-style paths mapped onto the host, and the
// operating-system services the programs use. Only the calls whose comment names error
// numbers raise runtime errors; the others answer false or "" instead.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Maps a program path ("\" or "/" separators) to the host: "\" becomes "/", and each
// component that does not exist as written is looked up without regard to letter case.
std::string HostPath(const std::string& winPath);

// Whether the path names something that exists now.
bool FileExists(const std::string& winPath);   // a plain file
bool FolderExists(const std::string& winPath); // a folder
bool PathExists(const std::string& winPath);   // either
// The length in bytes of a plain file; -1 when there is none.
long long FileLength(const std::string& winPath);
// A folder whose entries this process may list and open.
bool FolderReadable(const std::string& winPath);
// When the folder's entries last changed (a name added, removed or renamed), in
// nanoseconds; -1 when it is no folder. A listing kept since the same stamp still stands.
long long FolderStamp(const std::string& winPath);

// Names in the folder of `pattern` matching its last component ("*.*", "*.TXT", "A?.BMP";
// case does not matter). folders=false lists plain files, true lists folders.
// "." and ".." are never listed. Sorted by name.
// A folder that cannot be read lists nothing.
std::vector<std::string> ListDir(const std::string& pattern, bool folders = false);
// Whether the name matches the pattern ("*" any run, "?" one character; case does not
// matter; "*.*" matches every name).
bool WildcardMatch(const std::string& pattern, const std::string& name);
// Names of the symbolic links in the folder of `pattern` matching its last component,
// whatever they point to (a folder, a file, nothing). Sorted by name.
std::vector<std::string> ListLinks(const std::string& pattern);

// True when the path itself is a symbolic link.
bool IsLink(const std::string& winPath);
// True when the path, every link on the way followed, lies in the folder (or is it).
// With followLast false a link at the end of the path is not followed: the path names the
// link itself. A missing path is judged by the folder it would be in.
bool ResolvesInside(const std::string& winPath, const std::string& folderWin,
                    bool followLast = true);

// DeleteFile and ClearAttributes never follow a symbolic link: the link itself is deleted,
// and it has no attributes of its own to clear.
// Copies a file, replacing the target: 53 when the source is not a file, 70 when either
// side may not be read or written, 76 when the target's folder is missing, 57 when the
// copy cannot be written out.
void CopyFileOver(const std::string& fromWin, const std::string& toWin);
// Deletes a file: 53 when it is not there (or is a folder), 70 when it is read-only.
void DeleteFile(const std::string& winPath);
// Makes the file writable: 53 when it is not there.
void ClearAttributes(const std::string& winPath);
// Creates one folder: 76 when its parent is missing, 70 when refused, 75 when it exists
// already or cannot be made, 61 when the disk is full.
void MakeFolder(const std::string& winPath);
// Removes an empty folder: 76 when it is missing, 70 when refused, 75 when it is not empty.
void RemoveFolder(const std::string& winPath);
// The process's current folder: 76 when it cannot be entered.
void ChangeDir(const std::string& winPath);
std::string CurrentDir(); // a host path; "" when it cannot be read

// The per-user folder that stands in for the Windows folder ($XDG_CONFIG_HOME/keyduel),
// created when first asked for; no trailing "\".
std::string WindowsFolder();
// $XDG_CONFIG_HOME (default ~/.config).
std::string ConfigHome();
// $XDG_DATA_HOME (default ~/.local/share): where our own records (the typing history) live.
std::string DataHome();

// The per-user settings store: $XDG_CONFIG_HOME/<app>.ini, [section] key=value.
// StoreGet gives "" for a key that is not there; StorePut writes the file through a
// temporary one (57 when that fails); StoreDelete raises 5 when the key is not there.
std::string StoreGet(const std::string& app, const std::string& section, const std::string& key);
void StorePut(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value);
void StoreDelete(const std::string& app, const std::string& section, const std::string& key);

// True when this process now holds the lock of `name` in the Windows folder; false when
// another live process holds it. A lock left by a crashed run is taken over.
bool AcquireInstanceLock(const std::string& name);
// Lets the held lock go (nothing when none is held).
void ReleaseInstanceLock();
// The channel between the run that holds the lock of `name` and a second start: the holder
// listens on a socket beside its lock, which only processes of the same user may use, and
// calls onRequest (while it yields) for each request; false when it cannot listen.
bool ListenForInstances(const std::string& name, std::function<void()> onRequest);
// A second start asks the holder of the lock to come forward; false when no one listens.
bool AskRunningInstance(const std::string& name);

// The command line after the program name, words joined by spaces (AppInit keeps it).
void SetCommandLine(int argc, char** argv);
std::string CommandLine();

// The folder share/keyduel/<name> of an installation: ../share/keyduel/<name> beside the
// running program's own folder, as a host path; "" when there is no such folder (a program
// run from its build folder).
std::string InstalledDataFolder(const std::string& name);

// Opens a file or a web address with the desktop's default application, without a shell.
// Returns false when nothing could be started. Tests record the opens instead
// (SetDesktopOpener, TestSeams.h).
bool OpenWithDesktop(const std::string& target);

// Volumes for a drive list: the root folder first, the home folder, then each mounted volume.
std::vector<std::string> ListVolumes();
// The volume (from ListVolumes) that holds the path.
std::string VolumeOf(const std::string& winPath);
