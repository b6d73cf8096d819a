// Looping MIDI music.
#pragma once

void StopMidi();
// The music timer's tick: restarts a piece that has ended.
void tmrMUSIC_Timer();
