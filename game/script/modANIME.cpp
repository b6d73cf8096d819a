/*
 * Turns a character's script file into label, code and text arrays after loading that character
 * into a battle slot, then hands such arrays to the script interpreter.
 */
#include "game/script/modANIME.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modSCRIPT.h"
#include "platform/Files.h"
#include "platform/Strings.h"

VbArray<tScript> gtBattleScr{0, 1};
tScript gtDemoScr;

namespace {
StartValues startValues(gtBattleScr, gtDemoScr);
} // namespace

void modANIME_Reset() {
    startValues.Restore();
}

void LoadAnimeScript(int16_t chrNo, int16_t variant, VbArray<int16_t>& nLabel,
                     VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side,
                     int16_t demo) {
    if (demo == -1) {
        for (int16_t& v : gnDemoLabel) v = -1;
    } else {
        // Commands of the slot's previous character must not survive, as compiling fills only
        // those the new script defines.
        for (int16_t n = 0; n <= 5; ++n) gtCommand(side, n) = tCommand{};
    }
    // Element 0 alone, matching nCount 0: the first statement lands in cell 1, and a missing file
    // leaves an empty script.
    nLabel.ReDim(0, 0);
    nCode.ReDim(0, 0);
    sText.ReDim(0, 0);
    int16_t nCount = 0;
    // Stays set after loading; RunAnimeScript does not set it, though statements resolve their
    // side from it.
    gnLRFLG = side;
    LoadBattleChr(chrNo, variant, side);

    // SCRnn.TXT or DEMOnn.TXT; variants 1 and 2 use their B and C files when they exist.
    const std::string base = gsProject + (demo == -1 ? "\\DEMO" : "\\SCR") + ZeroPad(chrNo, 2);
    std::string path = PathJoin(gsDataPath, base + ".TXT");
    if (variant == 1 || variant == 2) {
        std::string own = PathJoin(gsDataPath, base + (variant == 1 ? "B" : "C") + ".TXT");
        // Character 7, variant 1: SCR07B.TXT if present, else SCR07.TXT.
        if (FileExists(own)) path = own;
    }
    CompileScript(path, nCount, nLabel, nCode, sText, side);
}

void RunAnimeScript(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                    int16_t label) {
    // The end reason is dropped; after a runtime error gnScrErrorPc holds the failing cell.
    RunScript(nLabel, nCode, sText, label);
}
