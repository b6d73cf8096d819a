// The title screen and its main menu.
#pragma once
#include "game/media/modMENU_Box.h"
#include <cstdint>

// Runs the title and returns the next game mode.
int16_t Main_Title();
// Prepares the layers of a screen; without keepLayers every layer is cleared first.
void InitGamen(bool keepLayers = false);
// Shows the maker's logo for one second.
void PutLogo();
// The six items of the main menu.
void SetTitleMenu(VbArray<tMenuItem>& items);
