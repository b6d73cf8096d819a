#include "game/script/modMENU.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <vector>

VbArray<int16_t> gnUseChr;
VbArray<int16_t> gnUseSkill;

namespace {
StartValues startValues(gnUseChr, gnUseSkill);
} // namespace

void modMENU_Reset() {
    startValues.Restore();
}

namespace {
constexpr int16_t CHR_LAST = 63;
constexpr size_t CHR_USE_LEN = 64;

int16_t numField(const std::string& line, int16_t n) {
    return CIntStr(GetField(line, n));
}

// Character c of the mask (0..63) becomes ch.
void setChrUse(int16_t c, char ch) {
    if (c < 0 || c > CHR_LAST || size_t(c) >= gsChrUse.size()) RaiseError(ERR_SUBSCRIPT);
    gsChrUse[size_t(c)] = ch;
}

// True when every flag listed as "3:5:..." holds exactly 1; an empty list holds.
bool listedFlagsSet(const std::string& list) {
    if (list.empty()) return true;
    for (const std::string& item : Split(list, ":"))
        if (gtFlgData.nFlg(CIntStr(item)) != 1) return false;
    return true;
}

// One table line; a bad number or an index out of range raises, and the line has no effect.
void applyLine(const std::string& line) {
    std::string key = LCase(GetField(line, 1));
    if (key == "chrmax") {
        gnMaxChr = numField(line, 2);
    } else if (key == "chruse") {
        int16_t n = numField(line, 2);
        if (n < 0) RaiseError(ERR_INVALID_PROC_CALL);
        size_t ones = std::min(size_t(n), CHR_USE_LEN);
        gsChrUse = std::string(ones, '1') + std::string(CHR_USE_LEN - ones, '0');
    } else if (key == "chr") {
        int16_t flag = numField(line, 2);
        int16_t c = numField(line, 3);
        if (gtFlgData.nFlg(flag) != 0) setChrUse(c, '1');
    } else if (key == "chron") {
        int16_t c = numField(line, 2);
        int16_t v = numField(line, 3);
        setChrUse(c, Str(v)[0]);
    } else if (key == "flgon") {
        int16_t& flag = gtFlgData.nFlg(numField(line, 2));
        flag = numField(line, 3);
    } else if (key == "file") {
        int16_t& flag = gtFlgData.nFlg(numField(line, 2));
        std::string name = GetField(line, 3);
        // Only a plain name: the table must not probe files outside the Windows folder.
        if (name.find_first_of("\\/") != std::string::npos) RaiseError(ERR_BAD_FILE_NAME);
        if (FileExists(PathJoin(GetWinDir(), name))) flag = 1;
    } else if (key == "flgchk") {
        int16_t& flag = gtFlgData.nFlg(numField(line, 2));
        int16_t v = numField(line, 3);
        if (listedFlagsSet(GetField(line, 4))) flag = v;
    }
}

// The positions 0..count-1 whose mask character is "1"; when none qualifies the list keeps
// what it held.
void rebuildList(VbArray<int16_t>& list, int16_t count, const std::string& mask) {
    std::vector<int16_t> found;
    for (int i = 0; i <= count - 1 && size_t(i) < mask.size(); ++i)
        if (mask[size_t(i)] == '1') found.push_back(int16_t(i));
    if (found.empty()) return;
    list.ReDim(0, int(found.size()) - 1);
    for (size_t i = 0; i < found.size(); ++i) list(int(i)) = found[i];
}
} // namespace

void BuildScenario() {
    std::vector<std::string> lines;
    ReadTextLines(PathJoin(gsDataPath, gsProject + "\\MAKEDATA.TXT"), lines);
    for (const std::string& line : lines) Try([&] { applyLine(line); });
    rebuildList(gnUseChr, gnMaxChr, gsChrUse);
    rebuildList(gnUseSkill, gnSelMax, gsSelUse);
}
