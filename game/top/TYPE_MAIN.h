// Program start and the mode loop (the state every screen shares is in GameState.h).
#pragma once
#include "game/core/GameState.h"
#include <cstdint>

// Puts every module of the game, and the common modules below it, back to its start values,
// bottom layer first: what a fresh start of the program holds before Main runs. Music and
// sound are stopped and the mixer closed; windows stay loaded. Every test starts from it.
void ResetGameState();

// The program: refuses a second instance, starts up, shows the window and runs the
// mode loop until the program ends.
void Main();
// One pass of the mode loop's dispatch for the current gnMode.
void RunMode();
// Opens the manual (6000) or the web page (7000) with the desktop's default application.
void OpenDocument(int16_t mode);
