// The small control files: the project list PROJVAVUZO2.TXT, the factory settings
// TYPEINIT2.TXT, the scenario table MAKEDATA.TXT and the copy list FILELIST.TXT.
#pragma once
#include <set>
#include <string>
#include <vector>

class DemoWriter;

void WriteProjectFiles(DemoWriter& out, const std::string& folder);
// The copy list for a set of files (paths relative to the data folder, "/" between
// folders): every top-level file and every folder. Throws when a folder holds another
// folder, since the data utility copies one level only.
std::vector<std::string> FileListLines(const std::set<std::string>& files);
// Written last, when every other file is known.
void WriteFileList(DemoWriter& out);
