#include "tools/mkdemo/ProjectFiles.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Roster.h"
#include "tools/mkdemo/Stories.h"
#include <stdexcept>

void WriteProjectFiles(DemoWriter& out, const std::string& folder) {
    out.Text("PROJVAVUZO2.TXT", {"キーデュエル デモ," + folder + ",0,1024"});
    // Identity, a spare number, the launch counter, the two key sets, WAIT, HP, POINT.
    out.Text("TYPEINIT2.TXT", {"KEYDUEL DEMO 1.0", "2", "0", "2,1", "0", "1", "1"});
    std::vector<std::string> make = {"chrmax," + std::to_string(Roster().size()),
                                     "chruse," + std::to_string(Roster().size())};
    // The stories' cast is no player's: out of the select and of the random draws.
    for (int c : kStoryCast) make.push_back("chron," + std::to_string(c) + ",0");
    // Flags 101 + n open the rival battle of character n.
    for (const Character& c : Roster())
        make.push_back("flgon," + std::to_string(101 + c.no) + ",1");
    out.Text(folder + "/MAKEDATA.TXT", make);
}

std::vector<std::string> FileListLines(const std::set<std::string>& files) {
    std::vector<std::string> lines = {"キーデュエル データ一覧（0 = ファイル、1 = フォルダ）"};
    std::set<std::string> top, folders;
    for (const std::string& f : files) {
        size_t slash = f.find('/');
        if (slash == std::string::npos) {
            top.insert(f);
            continue;
        }
        if (f.find('/', slash + 1) != std::string::npos)
            throw std::runtime_error("nested folder in the data set: " + f);
        folders.insert(f.substr(0, slash));
    }
    top.insert("FILELIST.TXT");
    for (const std::string& f : top) lines.push_back("0," + f);
    for (const std::string& f : folders) lines.push_back("1," + f);
    return lines;
}

void WriteFileList(DemoWriter& out) {
    out.Text("FILELIST.TXT", FileListLines(out.Files()));
}
