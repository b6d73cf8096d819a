// The typing exchange: word lists and the typing race.
#pragma once
#include <cstdint>

extern int32_t gnWordCount;    // words read from the current word file
extern int32_t gnWordPerLevel; // words per difficulty level
