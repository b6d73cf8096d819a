// The screen layers and menu rows of the main window.
#pragma once
#include <cstdint>

// Creates PIC(1..20) and PIC(101..130) with their start sizes, fills gnLayer, loads the
// shared pictures and lays out the ten menu rows. Run once, by game mode 0.
void CreateLayers();
// Fills gnLayer with the layers' roles (CreateLayers does it first): for layers that exist
// already when the game state was reset.
void SetLayerRoles();
// Empties the screen layers PIC(0..20): back colour, no drawing, no picture, hidden.
void ClearLayers(uint32_t backColor = 0x000000);
