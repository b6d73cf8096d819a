// The options screen.
#pragma once
#include <cstdint>

int16_t Main_Option();
