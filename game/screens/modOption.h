// The options screen: hit points, rounds to win, difficulty and, once unlocked, the
// opponent mode of the one-player course.
#pragma once
#include "game/media/modMENU_Box.h"
#include <cstdint>

// Runs the options screen; MODE_TITLE after "もどる", MODE_END when the window was closed.
int16_t Main_Option();
// The rows of the options menu from the current settings.
void SetOptionMenu(VbArray<tMenuItem>& items);
