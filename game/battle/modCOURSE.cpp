#include "game/battle/modCOURSE.h"
#include "common/modCOMMON.h"
#include "platform/Forms.h"

// Placeholder until the course exists: waits until the window is closed.
int16_t Main_Course() {
    while (gnMode != 9999) DoEvents();
    return 9999;
}
