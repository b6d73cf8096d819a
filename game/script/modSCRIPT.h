// The script interpreter: the run loop that the story and battle-animation runners share,
// and ExecScript, which executes one statement.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// Return stack of the current run; its upper bound is always the stack pointer.
extern VbArray<int16_t> gnScrStack;
// The cell at which the last run's runtime error happened; -1 when it ended otherwise.
extern int16_t gnScrErrorPc;
// A runtime error at this cell ends the next run without a box, its box having been shown
// when a run before met it (the story driver's restart); the run takes it and leaves -1,
// which shows every error.
extern int16_t gnScrQuietPc;
// Back to the state at program start.
void modSCRIPT_Reset();

// What the statements ask of the battle and the screens; the game's top sets each
// (TYPE_MAIN), and one not set is skipped. gpScreenInit: ginit's kind (0 to 2 the battle
// screen, 3 the title's layers, 4 the select panel). gpFlashScreen: flash n times.
// gpSideHP: the hit points of side 0 or 1, read and set by status and chkstatus (0 read
// when not set). gpEnding: the ending with its music number.
extern void (*gpScreenInit)(int16_t kind);
extern void (*gpFlashScreen)(int16_t times);
extern int16_t& (*gpSideHP)(int16_t side);
extern void (*gpEnding)(int16_t musicNo);

// Where a run of a compiled script stands: its three tables, the cell pc and the return
// stack's top sp. The runner owns pc and sp; statements and hooks move them through this.
struct tScriptRun {
    VbArray<int16_t>& nLabel;
    VbArray<int16_t>& nCode;
    VbArray<std::string>& sText;
    int16_t& pc;
    int16_t& sp;
};

// Executes the statement whose opcode is nCode(pc). pc comes back on the statement's last
// cell, or on the label cell a jump chose; the runner then adds 1. Runtime errors are left
// to the runner.
void ExecScript(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                int16_t& pc, int16_t& sp);

// How a run ended.
enum tRunEnd : int16_t {
    RUN_ENDED,     // end, exit with an empty return stack, or the skip
    RUN_PAST_LAST, // pc passed the last cell
    RUN_BAD_LABEL, // the start label was out of range (reported)
    RUN_ERROR,     // a runtime error ended it (reported)
    RUN_STOPPED,   // the runner's own hook ended it
};

// A runner's own statements. Called before every statement of the main loop (never inside a
// counted loop's body), after the skip check. Returns true when it handled the statement at
// pc, leaving pc on the statement's last cell (or a label cell); sets stop to end the run.
using tRunHook = bool (*)(tScriptRun& run, bool& stop);

// The run: from label `label` until end, exit with an empty stack, the skip, the last cell,
// an error or the hook's stop. Reports a bad start label and runtime errors itself; the
// box of a runtime error names `file`, the script's file, when it is given.
tRunEnd RunScript(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                  int16_t label, tRunHook hook = nullptr, const std::string& file = "");
