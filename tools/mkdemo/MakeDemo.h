// keyduel-mkdemo: writes the original demo data folder of the game.
#pragma once
#include <string>

// The project folder inside the data folder.
inline const std::string kProject = "DUEL";

// Writes the complete data folder into `dir` (created when missing). Everything is drawn,
// synthesised or written from the tables of this program; two runs give identical bytes.
// Returns false with a message in `error` when a file cannot be made.
bool MakeDemo(const std::string& dir, std::string& error);
