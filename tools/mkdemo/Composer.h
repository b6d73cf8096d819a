// Writes original looping tunes: a chord progression in sections (A, B, A ...), a lead
// melody built from a repeated motif over those chords, and an accompaniment, bass and
// drums in one of a few grooves. Every piece is at least `minSeconds` long and ends on a
// bar line over a dominant chord, so that starting it again from the top loops smoothly.
#pragma once
#include <cstdint>
#include <string>

enum class Groove { Rock, Dance, March, Shuffle, Ballad, Chip, Festival, Calm, Swing };

struct SongPlan {
    uint64_t seed = 1;
    int tonic = 60; // MIDI key of the tonic; the melody sits about an octave above
    bool minor = false;
    bool pentatonic = false; // melody only on the five notes of the pentatonic scale
    double bpm = 120;
    Groove groove = Groove::Rock;
    // General MIDI programs, counted from 0.
    int lead = 0;
    int chords = 0;
    int bass = 33;
    int pad = -1; // sustained chords on a fourth instrument; -1 for none
    double minSeconds = 32;
};

// The standard MIDI file of the piece.
std::string ComposeSong(const SongPlan& plan);
// Length of the piece in bars (a multiple of eight).
int SongBars(const SongPlan& plan);
