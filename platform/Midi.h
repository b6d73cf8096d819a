// The MIDI sequencer: one standard MIDI file at a time through SDL2_mixer's MIDI support
// (FluidSynth with the soundfont named by SDL_SOUNDFONTS). It shares the audio device
// with the wave mixer.
#pragma once
#include <string>

// Opens a piece (program-style path), closing the one open before; false when there is no
// audio device or the file is not a playable piece.
bool MidiOpen(const std::string& winPath);
// Plays the open piece once from its beginning; false when nothing is open.
bool MidiPlayFromStart();
bool MidiIsOpen();
// True when a piece is open and not sounding: it has ended or was stopped.
bool MidiIsStopped();
void MidiStop();
// Closes the piece and lets the audio device go.
void MidiClose();
