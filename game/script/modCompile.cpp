#include "game/script/modCompile.h"
#include "common/modCOMMON.h"
#include "game/script/TYPE_SCRIPT.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <array>
#include <set>
#include <string_view>
#include <vector>

namespace {

// The compile faults shown so far in this run. A damaged script is reported once: not again
// for the other side of a battle between two of the same character, nor at every battle or
// story that compiles it again. A changed line is a new fault and is shown.
std::set<std::string> shownFaults;

struct Statement {
    std::string_view keyword;
    int16_t opcode;
    const char* kinds; // one character per argument cell, see EmitStatement
};

// Every statement with its argument cells; "no" is handled apart because it also
// defines a label.
constexpr Statement kStatements[] = {
    {"load", OP_LOAD, "NN"},
    {"goto", OP_GOTO, "N"},
    {"gosub", OP_GOSUB, "N"},
    {"exit", OP_EXIT, ""},
    {"end", OP_END, ""},
    {"wait", OP_WAIT, "N"},
    {"keywait", OP_KEYWAIT, ""},
    {"miriwait", OP_MIRIWAIT, "N"},
    {"loop", OP_LOOP, "N"},
    {"endloop", OP_ENDLOOP, ""},
    {"gload", OP_GLOAD, "NNNN"},
    {"gput", OP_GPUT, "NNNNNNNNNNN"},
    {"chrput", OP_CHRPUT, "NNNNNNN"},
    {"ginit", OP_GINIT, "N"},
    {"msg", OP_MSG, "NNTTTNV"},
    {"flash", OP_FLASH, "N"},
    {"msgbox", OP_MSGBOX, "NNNNNN"},
    {"chrmsgbox", OP_CHRMSGBOX, "NNNN"},
    {"chrmsg", OP_CHRMSG, "NtttNV"},
    {"msgstack", OP_MSGSTACK, "NTTT"},
    {"wave", OP_WAVE, "NNNN"},
    {"midi", OP_MIDI, "NN"},
    {"chwave", OP_CHWAVE, "NNNN"},
    {"chwave2", OP_CHWAVE2, "NNNN"},
    {"select", OP_SELECT, "ttttNNNN"},
    {"flg", OP_FLG, "NN"},
    {"chkflg", OP_CHKFLG, "NNN"},
    {"status", OP_STATUS, "NNNN"},
    {"chkstatus", OP_CHKSTATUS, "NNNNN"},
    {"rnd", OP_RND, "NN"},
    {"rnd2", OP_RND2, "NNN"},
    {"rndgoto", OP_RNDGOTO, "NNNNNNNNNN"},
    {"ending", OP_ENDING, "N"},
    {"autoload", OP_AUTOLOAD, "N"},
    {"autosave", OP_AUTOSAVE, "NNN"},
    {"flgclr", OP_FLGCLR, "NN"},
    {"advchrset", OP_ADVCHRSET, "NNNNNNNN"},
    {"advmsgbox", OP_ADVMSGBOX, "NNTTT"},
};

const Statement* FindStatement(std::string_view keyword) {
    for (const Statement& s : kStatements)
        if (s.keyword == keyword) return &s;
    return nullptr;
}

} // namespace

int16_t OperandCells(int16_t opcode) {
    // Indexed by opcode: the interpreter asks at every statement.
    static const auto cells = [] {
        std::array<int8_t, OP_BATTLE + 1> t;
        t.fill(-1);
        for (const Statement& s : kStatements)
            t[size_t(s.opcode)] = int8_t(std::char_traits<char>::length(s.kinds));
        return t;
    }();
    return opcode >= 0 && opcode <= OP_BATTLE ? cells[size_t(opcode)] : int16_t(-1);
}

namespace {
const std::string kFullWidthSpace = "　";

// A text argument: kept as written when it is indented with a full-width space (and holds
// more than that space), otherwise trimmed.
std::string TextField(const std::string& field) {
    if (field.compare(0, kFullWidthSpace.size(), kFullWidthSpace) == 0 && Len(field) > 1)
        return field;
    return Trim(field);
}

} // namespace

void SplitStatement(const std::string& line, std::string& keyword, std::string& args) {
    size_t space = line.find(' ');
    if (space == std::string::npos) {
        keyword = line;
        args.clear();
    } else {
        keyword = line.substr(0, space);
        args = line.substr(space + 1);
    }
}

void EmitStatement(int16_t opcode, const char* kinds, std::string_view args, int16_t& nCount,
                   VbArray<int16_t>& nCode, VbArray<std::string>& sText) {
    // Everything is converted before anything is stored, so a faulty field leaves no trace.
    constexpr size_t MAX_CELLS = 16; // the opcode and the longest statement's fields
    std::array<int16_t, MAX_CELLS> cells{opcode};
    size_t count = 1;
    std::vector<std::string> texts;
    auto addText = [&](std::string text) {
        cells[count++] = CInt(double(sText.UBound()) + 1 + double(texts.size()));
        texts.push_back(std::move(text));
    };
    // The fields as GetField numbers them, taken one by one; a missing one is empty.
    size_t at = 0;
    bool more = true;
    for (size_t n = 0; kinds[n] && count < MAX_CELLS; ++n) {
        std::string_view field;
        if (more) {
            size_t comma = args.find(',', at);
            field = args.substr(at, comma == std::string_view::npos ? args.npos : comma - at);
            more = comma != std::string_view::npos;
            at = comma + 1;
        }
        switch (kinds[n]) {
        case 'N': cells[count++] = CIntStr(field); break;
        case 'V': cells[count++] = CInt(Val(std::string(field))); break;
        case 'x': addText(std::string(field)); break;
        default: {
            std::string text =
                kinds[n] == 'T' ? TextField(std::string(field)) : Trim(std::string(field));
            if (text.empty())
                cells[count++] = 0;
            else
                addText(std::move(text));
        }
        }
    }
    int16_t top = CInt(double(nCount) + double(count));
    nCode.ReDimPreserve(top);
    for (size_t i = 0; i < count; ++i) nCode(nCount + 1 + int(i)) = cells[i];
    if (!texts.empty()) {
        int first = sText.UBound() + 1;
        sText.ReDimPreserve(sText.UBound() + int(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i) sText(first + int(i)) = std::move(texts[i]);
    }
    nCount = top;
}

void CompileLine(const std::string& line, int16_t& nCount, VbArray<int16_t>& nLabel,
                 VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side) {
    // The keyword up to the first half-width space of the trimmed line, in lower case; the
    // arguments after it.
    std::string_view trimmed = line;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    size_t space = trimmed.find(' ');
    std::string_view args = space == std::string_view::npos ? "" : trimmed.substr(space + 1);
    std::string keyword(trimmed.substr(0, space));
    for (char& c : keyword)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (keyword == "no") {
        int16_t cell = Add16(nCount, 1);
        int16_t label = Add16(nLabel.UBound(), 1);
        nCode.ReDimPreserve(cell);
        nCode(cell) = OP_NO;
        nLabel.ReDimPreserve(label);
        nLabel(label) = cell;
        nCount = cell;
    } else if (const Statement* s = FindStatement(keyword)) {
        EmitStatement(s->opcode, s->kinds, args, nCount, nCode, sText);
    } else {
        CompileLineEx(line, nCount, nLabel, nCode, sText, side);
    }
}

std::vector<tKeyword> ScriptKeywords() {
    std::vector<tKeyword> all{{"no", ""}};
    for (const Statement& s : kStatements) all.push_back({s.keyword, s.kinds});
    for (const tKeyword& k : kExtensionKeywords) all.push_back(k);
    return all;
}

void modCompile_Reset() {
    shownFaults.clear();
}

void CompileScript(const std::string& path, int16_t& nCount, VbArray<int16_t>& nLabel,
                   VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side) {
    gnNumCmd = 0;
    if (!FileExists(path)) return;
    std::string line;
    Try(
        [&] {
            TextReader in(path);
            while (!in.Eof()) {
                line = in.LineInput();
                CompileLine(line, nCount, nLabel, nCode, sText, side);
            }
        },
        [&](const RuntimeError& e) {
            std::string text =
                "ｽｸﾘﾌﾟﾄｺﾝﾊﾟｲﾙｴﾗｰ\r\n" + e.description + "\r\n" + line + "\r\n" + ShownPath(path);
            if (shownFaults.insert(text).second) MsgBox(text, MB_CRITICAL);
        });
}
