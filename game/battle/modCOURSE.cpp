#include "game/battle/modCOURSE.h"
#include "common/modCOMMON.h"

int16_t gnStage = 0;

// Placeholder until the course exists: straight back to the title.
int16_t Main_Course() {
    return gnMode == 9999 ? int16_t(9999) : int16_t(1000);
}
