#include "game/script/modSCRIPT.h"

VbArray<int16_t> gnScrStack{0, 1};

// Placeholder until the interpreter exists: every statement is passed over.
void ExecScript(VbArray<int16_t>&, VbArray<int16_t>&, VbArray<std::string>&, int16_t&, int16_t&) {}

// Placeholder until the interpreter exists: nothing runs.
tRunEnd RunScript(VbArray<int16_t>&, VbArray<int16_t>&, VbArray<std::string>&, int16_t, tRunHook) {
    return RUN_ENDED;
}
