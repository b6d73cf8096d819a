// The script compiler: script files into label, code and text tables.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A compiled script. A fresh one is the empty script: each array holds only element 0
// (cell 0, label 0 pointing at it, text 0 = "").
struct tScript {
    VbArray<int16_t> nLabel{0, 0};
    VbArray<int16_t> nCode{0, 0};
    VbArray<std::string> sText{0, 0};
};

// Opcodes of the compiled form.
enum : int16_t {
    OP_NO = 1000,
    OP_LOAD = 1001,
    OP_GOTO = 1002,
    OP_GOSUB = 1003,
    OP_EXIT = 1004,
    OP_END = 1005,
    OP_WAIT = 1010,
    OP_KEYWAIT = 1011,
    OP_MIRIWAIT = 1012,
    OP_LOOP = 1020,
    OP_ENDLOOP = 1021,
    OP_GLOAD = 2000,
    OP_GPUT = 2001,
    OP_CHRPUT = 2002,
    OP_GINIT = 2003,
    OP_MSG = 2004,
    OP_FLASH = 2005,
    OP_MSGBOX = 2006,
    OP_CHRMSGBOX = 2007,
    OP_CHRMSG = 2008,
    OP_MSGSTACK = 2009,
    OP_WAVE = 3000,
    OP_MIDI = 3001,
    OP_CHWAVE = 3010,
    OP_CHWAVE2 = 3011,
    OP_SELECT = 4000,
    OP_FLG = 4001,
    OP_CHKFLG = 4002,
    OP_STATUS = 4003,
    OP_CHKSTATUS = 4004,
    OP_RND = 4005,
    OP_RND2 = 4006,
    OP_RNDGOTO = 4007,
    OP_FLGCLR = 4008, // flgclr f1, f2: clears the flags f1..f2
    OP_ENDING = 5001,
    OP_AUTOLOAD = 5010,
    OP_AUTOSAVE = 5011,
    OP_ADVCHRSET = 6000,
    OP_ADVMSGBOX = 6001,
    OP_BATTLE = 8000,
};

// The argument cells that follow the opcode of one of the statements above, as the compiler
// writes them: the one table the interpreter also steps over a statement by. -1 for an
// opcode that is not a statement of the table ("no", and the statements of other modules).
int16_t OperandCells(int16_t opcode);

// Forgets the compile faults already shown.
void modCompile_Reset();

// Compiles the file at the full path into the three arrays the caller prepared (each
// with element 0, nCount 0). A missing file leaves them as they are. A faulty line ends the
// compilation, the lines before it staying compiled; it is reported in a message box the
// first time in the run that the same fault of the same file is met.
// side (0 or 1) is the command table side that "command" lines fill.
void CompileScript(const std::string& path, int16_t& nCount, VbArray<int16_t>& nLabel,
                   VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side);

// Compiles one line as read from the file. A faulty line raises its runtime error and
// leaves the arrays and nCount as they were.
void CompileLine(const std::string& line, int16_t& nCount, VbArray<int16_t>& nLabel,
                 VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side);

// Splits a trimmed line at its first half-width space into keyword and argument text; a
// line without a space is a keyword without arguments.
void SplitStatement(const std::string& line, std::string& keyword, std::string& args);

// Appends one statement: its opcode, then one cell per character of kinds, converted from
// the fields of args in order. Kinds: 'N' number, 'V' lenient number, 'T' text (kept as
// written when indented with a full-width space), 't' trimmed text, 'x' text as written
// (always a new text). Nothing is appended when a field fails.
void EmitStatement(int16_t opcode, const char* kinds, std::string_view args, int16_t& nCount,
                   VbArray<int16_t>& nCode, VbArray<std::string>& sText);

// A keyword of the script language and the kinds of its argument fields, as EmitStatement
// names them ("" for a statement without arguments).
struct tKeyword {
    std::string_view keyword;
    const char* kinds;
};
// Every keyword the compiler knows: its own statements, "no", and the extension's.
std::vector<tKeyword> ScriptKeywords();
