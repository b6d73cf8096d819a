// The one clock of the program, the random generator and sleeping.
// Every steady time, time of day, sleep, wait and timer of the program reads this clock.
// It runs at real speed, or faster by a scale, or (in tests) stands still until told to move:
//   - KEYDUEL_TIME_SCALE (for example 20) makes a whole process's clock run that much faster
//     from its start (black-box runs of the real program);
//   - SetTimeScale changes the speed at run time; SetManualClock stops the clock, and then
//     only AdvanceClock (or a sleep, see SleepMs) moves it on; ResetClock goes back to the
//     process's own speed.
// Whatever the speed, the clock's reading only ever grows: a change of speed continues from
// the time it has reached.
#pragma once
#include <cstdint>

// The clock's speed against real time: the scale of SetTimeScale, else KEYDUEL_TIME_SCALE
// (1 when unset or not positive). Under the manual clock, the scale it will run at again.
double TimeScale();
// Seconds since midnight with fractions (time of day).
double TimeOfDay();
// Seconds on the steady clock, from an arbitrary start, scaled.
double SteadySeconds();
// Milliseconds of program time as real milliseconds (for timers and sleeps); a positive
// time is at least 1, except under the manual clock, where it is 0.
int RealMs(int programMs);
// Sleeps for program milliseconds, processing no events. Under the manual clock it does not
// wait: the clock moves on by the span at once, as the sleep would have seen it.
void SleepMs(int programMs);

// The real seconds to block for while a span of clock seconds passes: the span divided by
// the scale; 0 under the manual clock (its time never passes by itself, so a wait must not
// block, only process what is pending); 0 for a span that is not positive. An event-driven
// wait blocks in the event loop for this long at most.
double RealSecondsToBlock(double clockSeconds);

// From now the clock runs `scale` times as fast as real time (a scale that is not positive
// counts as 1), continuing from its present reading; ends the manual clock.
void SetTimeScale(double scale);
// From now the clock stands still; only AdvanceClock and SleepMs move it.
void SetManualClock();
bool IsManualClock();
// Moves the manual clock on by so many seconds (a span that is not positive does nothing);
// timers that fall due fire at the next processing of events. Ignored while the clock runs.
void AdvanceClock(double seconds);
// Back to the process's own clock: running, at KEYDUEL_TIME_SCALE or real speed.
void ResetClock();

// The runtime's random generator: numbers in [0, 1); Randomize(seed) re-seeds it so that
// the same seed gives the same sequence.
double Rnd();
void Randomize(double seed);
