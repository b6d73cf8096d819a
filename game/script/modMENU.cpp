#include "game/script/modMENU.h"

// Placeholder until the scenario build table is read: the start-up masks stay as they are.
void BuildScenario() {}
