#include "game/screens/modLAYERS.h"

// Placeholder until the layers are created.
void CreateLayers() {}
