// Battle animation and demo scripts: loading a side's character with its script, and running
// a compiled script from a label.
#pragma once
#include "game/script/modCompile.h"
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

extern VbArray<tScript> gtBattleScr; // battle animation script of each side (0..1)
extern tScript gtDemoScr;            // demo script of the character in slot 0
// Back to the state at program start: both sides' scripts and the demo script empty.
void modANIME_Reset();

// Loads character chrNo in `variant` into battle slot `side` and compiles its battle
// animation script (demo 0) or its demo script (demo -1) into the three arrays.
void LoadAnimeScript(int16_t chrNo, int16_t variant, VbArray<int16_t>& nLabel,
                     VbArray<int16_t>& nCode, VbArray<std::string>& sText, int16_t side,
                     int16_t demo);
// Runs a compiled script from label number `label`.
void RunAnimeScript(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                    int16_t label);
