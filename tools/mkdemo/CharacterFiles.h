// The character files CHRnn.TXT (battle data, course lines, voices, victory lines,
// pattern codes and the roster description) and the message files MSGnn.TXT (three
// lines for each opponent beaten).
#pragma once
#include "tools/mkdemo/Roster.h"
#include <string>
#include <vector>

class DemoWriter;

// The twelve course lines "NAME,STAGES" of a character: six stages of six characters
// each (opponent, variant, skill; "??" draws at random).
std::vector<std::string> CourseLines(const Character& c);
std::vector<std::string> CharacterFileLines(const Character& c);
std::vector<std::string> MessageFileLines(const Character& c);
void WriteCharacterFiles(DemoWriter& out, const std::string& folder);
