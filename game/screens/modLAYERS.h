// The screen layers and menu rows of the main window.
#pragma once

void CreateLayers();
