#include "game/media/modMIDI.h"

// Placeholders until music plays.
void StopMidi() {}
void tmrMUSIC_Timer() {}
