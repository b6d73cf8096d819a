// The registered data folder: the per-user setting DATAPATH, and the game's first-run
// dialogue that asks for it.
#pragma once
#include <string>

// The stored data folder, "" when none is stored.
std::string LoadDataPath();
// Stores the folder ("" is stored as such).
void SaveDataPath(const std::string& path);
// Asks the player for the data folder and offers to store it; "" when none was given.
std::string RegDataPath();
