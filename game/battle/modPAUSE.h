// The pause of a one-player battle: Pause (or Ctrl+P), or the window losing the keyboard
// with auto-pause on. The program clock is held while paused, so the computer's typing, the
// exchange's timers, the waits and the statistics' clocks all stand still; the field is
// darkened under "ＰＡＵＳＥ" and the words are hidden. Any key or click resumes after a
// 3-2-1 count. The idle demo never pauses.
#pragma once
#include <cstdint>

extern bool gbPaused;    // a battle is paused now (the pause's own loop is running)
extern bool gbAutoPause; // a battle pauses when the window loses the keyboard, [Pause] Auto

// Not paused, auto-pause on; the overlay is forgotten.
void modPAUSE_Reset();
// Whether a pause may start now: a one-player battle's exchanges are on screen.
bool PauseAllowed();
// Pauses the battle and returns when the player has resumed it and the count is over (at
// once when a pause is not allowed). Runs inside the event handler that asked for it.
void PauseBattle();
// A key or click while paused: asks to resume. Returns true when the pause took it (the
// game must not see it).
bool PauseTakesInput();
// The program's windows lost (false) or won back (true) the keyboard.
void PauseOnFocusChange(bool active);
