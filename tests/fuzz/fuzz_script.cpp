// The script compiler on a battle or demo script file.
#include "Fuzz.h"
#include "game/script/modCompile.h"

KEYDUEL_FUZZ_TARGET(script) {
    std::string path = FuzzWrite("DUEL/SCR00.TXT", data, size);
    for (int16_t side = 0; side <= 1; ++side) {
        tScript s;
        int16_t count = 0;
        CompileScript(path, count, s.nLabel, s.nCode, s.sText, side);
    }
}
