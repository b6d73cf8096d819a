// The battle scripts: SCRnn.TXT (six commands with their level ranges, and an animation
// for each) and DEMOnn.TXT (the opening talk before the first round, one label for each
// opponent).
#pragma once
#include "tools/mkdemo/Roster.h"
#include <string>
#include <vector>

class DemoWriter;

// Level ranges of the six commands: a command is used when POW/DEX/MAG plus the combo
// lies in its range; the sixth finishes a round.
struct CommandRange {
    int lo, hi;
};
const std::vector<CommandRange>& CommandRanges();

std::vector<std::string> AnimationScript(const Character& c);
std::vector<std::string> DemoScript(const Character& c);
void WriteBattleScripts(DemoWriter& out, const std::string& folder);
