// The title screen.
#pragma once
#include <cstdint>

int16_t Main_Title();
