// The ending after a cleared course: the character's ending, the staff roll, the score.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The whole ending; musicNo is the staff roll's music.
void Ending(int16_t musicNo);
// Plays one command file: who >= 0 the ending of character who, -1 the staff roll (with
// music musicNo).
void RunEnding(int16_t who, int16_t musicNo);
// Reads a command file (ENDnn.TXT, or STAFF.TXT for -1) into lines.
void ReadEndLines(int16_t who, std::vector<std::string>& lines);

// The characters' points outlive the program in keyduel.ini: the ending keeps them there,
// and the start-up puts them back into gsChrPoints after the defaults (a stored value that
// is not 128 digits is ignored).
void KeepChrPoints();
void ApplyKeptChrPoints();
