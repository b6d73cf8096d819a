// The game's extension of the script language: battle commands, demo labels and story
// battles.
#pragma once
#include "game/script/modCompile.h"
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// A battle command a side offers, and the label of its animation script.
struct tCommand {
    std::string sName;
    int16_t nLo = 0;
    int16_t nHi = 0;
    int16_t nScrNo = 0;
};
// Commands of each side (0..1, 0..5), filled by the "command" lines of its battle script.
extern VbArray2<tCommand> gtCommand;
// Number of "command" lines compiled so far in the current file.
extern int16_t gnNumCmd;
// Demo-script label to run against each opponent character (0..64); -1 = none.
extern VbArray<int16_t> gnDemoLabel;
// Back to the state at program start: no commands, no demo labels.
void TYPE_SCRIPT_Reset();

// The keywords CompileLineEx compiles, with their fields: a command's name and three numbers,
// a demo label's character and label, a story battle's eleven cells.
extern const tKeyword kExtensionKeywords[3];

// Compiles a line whose keyword the common compiler does not know: "command" and
// "chrdemo" fill the tables above, "battle" emits a story battle. Other lines are ignored.
// A faulty line raises its runtime error and changes nothing.
void CompileLineEx(const std::string& line, int16_t& nCount, VbArray<int16_t>& nLabel,
                   VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side);

// The game's own statements for the interpreter: called for every opcode the interpreter
// does not know. There are none, so nothing changes and the run moves on one cell.
void ExecScriptEx(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                  int16_t& pc, int16_t& sp);
