#include "game/screens/modOPTION.h"
#include "common/modCOMMON.h"
#include "platform/Forms.h"

// Placeholder until the options screen exists: waits until the window is closed.
int16_t Main_Option() {
    while (gnMode != 9999) DoEvents();
    return 9999;
}
