// The course.
#pragma once
#include <cstdint>

int16_t Main_Course();
