// The data utility's work: the file list, copying and deleting a data folder by it, and
// forgetting the registered data folder.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// One line of FILELIST.TXT: kind 0 = files of the folder's top level (a name or a
// pattern), kind 1 = a sub-folder.
struct tFileList {
    int16_t nKind = 0;
    std::string sName;
    int nLine = 0; // its line in FILELIST.TXT, for the warnings that name it
};
// Entries 1..n in file order; entry 0 holds nothing.
extern VbArray<tFileList> gtFileList;
// Forgets the file list.
void modUTL_Reset();

// False when the list could not be read (reported naming the file).
bool ReadFileList(const std::string& folder);
void CopyData(const std::string& source, const std::string& target);
// False when the list was refused as a whole (reported naming the first entry refused) and
// nothing was deleted.
bool DeleteData(const std::string& folder);
void DeleteDataPath();
// True when two paths name one folder, however they are spelled.
bool SameFolder(const std::string& a, const std::string& b);
