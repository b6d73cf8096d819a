#include "game/screens/modTitle.h"
#include "common/modCOMMON.h"
#include "platform/Forms.h"

// Placeholder until the title screen exists: waits until the window is closed.
int16_t Main_Title() {
    while (gnMode != 9999) DoEvents();
    return 9999;
}
