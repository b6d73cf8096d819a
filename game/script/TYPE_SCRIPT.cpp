#include "game/script/TYPE_SCRIPT.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/script/modCompile.h"
#include "platform/Strings.h"

namespace {
// The start values, shared by the definitions and TYPE_SCRIPT_Reset: six commands a side, and
// no demo label for any of the 65 characters.
constexpr int LAST_COMMAND = 5;
VbArray<int16_t> noDemoLabels() {
    VbArray<int16_t> a(0, 64);
    for (int16_t& v : a) v = -1;
    return a;
}
} // namespace

VbArray2<tCommand> gtCommand{0, 1, 0, LAST_COMMAND};
int16_t gnNumCmd = 0;
VbArray<int16_t> gnDemoLabel = noDemoLabels();

namespace {
StartValues startValues(gtCommand, gnNumCmd, gnDemoLabel);
} // namespace

const tKeyword kExtensionKeywords[3] = {
    {"command", "tNNN"}, {"chrdemo", "NN"}, {"battle", "NNNNNxNNxNN"}};

void TYPE_SCRIPT_Reset() {
    startValues.Restore();
}

void CompileLineEx(const std::string& line, int16_t& nCount, VbArray<int16_t>& /*nLabel*/,
                   VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side) {
    // The whole line is lower-cased, so names and algorithm texts are stored in lower case.
    std::string keyword, args;
    SplitStatement(LCase(Trim(line)), keyword, args);
    if (keyword == "command") {
        if (side < 0 || side > 1 || gnNumCmd > 5) RaiseError(ERR_SUBSCRIPT);
        tCommand c{GetField(args, 1), CIntStr(GetField(args, 2)), CIntStr(GetField(args, 3)),
                   CIntStr(GetField(args, 4))};
        gtCommand(side, gnNumCmd) = std::move(c);
        gnNumCmd = int16_t(gnNumCmd + 1);
    } else if (keyword == "chrdemo") {
        int32_t index = CLngStr(GetField(args, 1));
        if (index < 0 || index > 64) RaiseError(ERR_SUBSCRIPT);
        gnDemoLabel(index) = CIntStr(GetField(args, 2));
    } else if (keyword == "battle") {
        EmitStatement(OP_BATTLE, kExtensionKeywords[2].kinds, args, nCount, nCode, sText);
    }
}

void ExecScriptEx(VbArray<int16_t>&, VbArray<int16_t>&, VbArray<std::string>&, int16_t&, int16_t&) {
}
