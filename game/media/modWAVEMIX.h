// Sound-effect slots on the wave mixer.
#pragma once
#include <cstdint>

int16_t OpenMixer();
void CloseMixer();
