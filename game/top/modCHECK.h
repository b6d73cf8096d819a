// The data checker: `keyduel --check DIR` reads a data folder as the game would, with the
// game's own readers and compiler, and reports every fault it finds the way a compiler does
// (FILE:LINE: error: message). Also the program's --help and --version.
#pragma once
#include <string>

// The program's version, printed by --version.
extern const char* const KEYDUEL_VERSION;

// Handles the command-line words that do not start the game: --help, --version,
// --stats and --check [DIR]; an option it does not know (nor the toolkit) prints the usage on
// standard error and gives 2. Returns the exit status when one was given, -1 when the game is
// to start. Runs before anything starts: no window, no sound device, no lock, nothing written.
int RunCommandLine(int argc, char** argv);

// Checks the data folder and prints the findings, the word files' difficulty and a summary
// line to standard output. Returns 0 when there is no error, 1 when there is, 2 when the
// folder cannot be read.
int CheckDataFolder(const std::string& dir);
