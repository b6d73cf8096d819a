/*
 * Keeps the list of fuzz targets and a temporary data folder for their input files. The folder
 * tree is built once, on the first FuzzBegin, and shared by later calls, so files stay until
 * overwritten or removed. FuzzBegin also resets the message box record and the game's path and
 * project.
 */
#include "Fuzz.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Forms.h"
#include "platform/TestSeams.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Built on first call, so registering works even while other files' globals are being initialised.
std::vector<FuzzTarget>& FuzzTargets() {
    static std::vector<FuzzTarget> targets;
    return targets;
}

int FuzzRegister(const char* name, FuzzBody body) {
    FuzzTargets().push_back({name, body});
    return int(FuzzTargets().size());
}

namespace {
FuzzFolder* folder = nullptr;

void makeFolder() {
    static FuzzFolder f;
    // In memory where the system has it: rewriting a file on a disk file system flushes it
    // on every close, which costs more than the readers themselves.
    std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/keyduel-fuzz-XXXXXX"
                                                                 : "/tmp/keyduel-fuzz-XXXXXX";
    // mkdtemp fills in the X's inside tmpl and returns that same buffer, or null on failure, when
    // /tmp itself becomes the base.
    const char* root = mkdtemp(tmpl.data());
    std::string base = root ? root : "/tmp";
    f.data = base + "/data";
    f.winDir = base + "/config";
    std::filesystem::create_directories(f.data + "/DUEL");
    for (const char* sub : {"/TEXT", "/WAV", "/MUSIC"})
        std::filesystem::create_directories(f.data + sub);
    std::filesystem::create_directories(f.winDir);
    std::ofstream(f.data + "/PROJVAVUZO2.TXT", std::ios::binary) << "FUZZ,DUEL,1,100\r\n";
    folder = &f;
}
} // namespace

FuzzFolder& FuzzBegin() {
    if (!folder) makeFolder();
    folder->boxes = 0;
    folder->lastBox.clear();
    SetMsgBoxResponder([](const MsgBoxCall& c) {
        folder->boxes += 1;
        folder->lastBox = c.text;
        return int(MR_OK);
    });
    gsDataPath = folder->data;
    gsProject = "DUEL";
    return *folder;
}

// Going through FuzzBegin clears the box count and text, so read them before the next write.
// Folders named in rel must already exist.
std::string FuzzWrite(const std::string& rel, const uint8_t* data, size_t size) {
    std::string path = FuzzBegin().data + "/" + rel;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

std::string FuzzWrite(const std::string& rel, const std::string& bytes) {
    return FuzzWrite(rel, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void FuzzRemove(const std::string& rel) {
    // With an error code, a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove(FuzzBegin().data + "/" + rel, ec);
}
