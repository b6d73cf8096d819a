// The scenario build table read at start-up.
#pragma once

// Reads the project's scenario build table into the data masks.
void BuildScenario();
