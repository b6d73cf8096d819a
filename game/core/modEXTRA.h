// Our own settings beyond the original's files (window scale, the romaji guide, points kept
// across runs ...), in keyduel.ini of the Windows folder. The original's files keep their
// formats; nothing here is read by them.
#pragma once
#include <string>

// The value of key in section, or def when there is none.
std::string GetExtraSetting(const std::string& section, const std::string& key,
                            const std::string& def = "");
// Stores a value (line breaks are dropped).
void SaveExtraSetting(const std::string& section, const std::string& key, const std::string& value);
