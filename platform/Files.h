// The file system, with Windows-style paths mapped onto the host, and the
// operating-system services the programs use.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Maps a program path ("\" or "/" separators) to the host: "\" becomes "/", and each
// component that does not exist as written is looked up without regard to letter case.
std::string HostPath(const std::string& winPath);

bool FileExists(const std::string& winPath);   // a plain file
bool FolderExists(const std::string& winPath); // a folder
bool PathExists(const std::string& winPath);   // either

// Names in the folder of `pattern` matching its last component ("*.*", "*.TXT", "A?.BMP";
// case does not matter). folders=false lists plain files, true lists folders.
// "." and ".." are never listed. Sorted by name.
std::vector<std::string> ListDir(const std::string& pattern, bool folders = false);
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

// Operations raise runtime errors (53, 75, 76, 70) when they fail. DeleteFile and
// ClearAttributes never follow a symbolic link: the link itself is deleted, and it has no
// attributes of its own to clear.
void CopyFileOver(const std::string& fromWin, const std::string& toWin);
void DeleteFile(const std::string& winPath);
void ClearAttributes(const std::string& winPath); // makes the file writable
void MakeFolder(const std::string& winPath);
void RemoveFolder(const std::string& winPath); // an empty folder
void ChangeDir(const std::string& winPath);
std::string CurrentDir();

// The per-user folder that stands in for the Windows folder ($XDG_CONFIG_HOME/keyduel),
// created when first asked for; no trailing "\".
std::string WindowsFolder();
// $XDG_CONFIG_HOME (default ~/.config).
std::string ConfigHome();

// The per-user settings store: $XDG_CONFIG_HOME/<app>.ini, [section] key=value.
std::string StoreGet(const std::string& app, const std::string& section, const std::string& key);
void StorePut(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value);
void StoreDelete(const std::string& app, const std::string& section, const std::string& key);

// True when this process now holds the lock of `name` in the Windows folder; false when
// another live process holds it. A lock left by a crashed run is taken over.
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();

// The command line after the program name, words joined by spaces.
void SetCommandLine(int argc, char** argv);
std::string CommandLine();

// Opens a file or a web address with the desktop's default application, without a shell.
// Returns false when nothing could be started.
bool OpenWithDesktop(const std::string& target);
// Tests: every open goes to the recorder instead of the desktop.
void SetDesktopOpener(std::function<bool(const std::string&)> opener);

// Volumes for a drive list: the root folder first, the home folder, then each mounted volume.
std::vector<std::string> ListVolumes();
// The volume (from ListVolumes) that holds the path.
std::string VolumeOf(const std::string& winPath);
