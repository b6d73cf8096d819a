#include "game/media/modWAVEMIX.h"

// Placeholder until the mixer exists: the game is silent.
int16_t OpenMixer() { return 0; }
void CloseMixer() {}
