// The one clock of the program, the random generator and sleeping.
// KEYDUEL_TIME_SCALE (for example 20) makes every time run that much faster.
#pragma once
#include <cstdint>

// The factor of KEYDUEL_TIME_SCALE (1 when unset or not positive), read once at first use.
double TimeScale();
// Seconds since midnight with fractions (time of day).
double TimeOfDay();
// Seconds on the steady clock, from an arbitrary start, scaled.
double SteadySeconds();
// Holds the program clock where it stands (a paused game): SteadySeconds and TimeOfDay stay
// put until it is let go, then run on from there, the held time left out. Timers and
// sleeps keep real time.
void HoldClock(bool hold);
bool ClockHeld();
// Milliseconds of program time as real milliseconds (for timers and sleeps); a positive
// time is at least 1.
int RealMs(int programMs);
// Sleeps for program milliseconds, processing no events.
void SleepMs(int programMs);

// The runtime's random generator: numbers in [0, 1); Randomize(seed) re-seeds it so that
// the same seed gives the same sequence.
double Rnd();
void Randomize(double seed);
