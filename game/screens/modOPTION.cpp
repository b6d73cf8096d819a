#include "game/screens/modOPTION.h"
#include "common/modCOMMON.h"

// Placeholder until the options screen exists: straight back to the title.
int16_t Main_Option() {
    return gnMode == 9999 ? int16_t(9999) : int16_t(1000);
}
