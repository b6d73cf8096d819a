// The MIDI sequencer: one standard MIDI file at a time, synthesised by FluidSynth (with the
// soundfont named by SDL_SOUNDFONTS; when that is unset, the system's General MIDI soundfont)
// once per piece, in the background a little ahead of playback, and played from that buffer
// through SDL2_mixer's music stream. It shares the audio device with the wave mixer. A piece counts
// as playing for its own length, from the moment its first sample is heard. Nothing here raises a
// runtime error: a piece that cannot play is a false answer and silence.
#pragma once
#include <string>

// The length in seconds of a standard MIDI file, as MidiOpen reads it; -1 when the file is
// missing or not one. Needs no audio device. cutTrack, when given, gets the first track
// (from 1) whose length runs past the end of the file (cut off mid-track, or a length such
// as 0xFFFFFFFF), 0 when every track is whole.
double MidiFileSeconds(const std::string& winPath, int* cutTrack = nullptr);
// Makes the synthesiser for the device's rate and loads the soundfont in the background, so
// that the first piece of the run does not pay for them (the audio device calls it when it
// opens; later calls cost nothing).
void PrepareMusic(int rate);
// Opens a piece (program-style path), closing the one open before; false when there is no
// audio device or the file is not a playable piece.
bool MidiOpen(const std::string& winPath);
// Plays the open piece once from its beginning; false when nothing is open.
bool MidiPlayFromStart();
// Whether a piece is open (playing or not).
bool MidiIsOpen();
// True when a piece is open and not sounding: it has ended or was stopped.
bool MidiIsStopped();
// Stops the sound; the piece stays open, to be played again from its start.
void MidiStop();
// Closes the piece and lets the audio device go.
void MidiClose();
// The music's volume, 0 to 100 percent of full (100 at start): applied at once to the piece
// playing and to every piece opened later. At 0 the music is not synthesised at all; the
// piece's time still passes, so it ends when it would have. Values outside are brought in.
void SetMusicVolume(int percent);
int MusicVolume();
