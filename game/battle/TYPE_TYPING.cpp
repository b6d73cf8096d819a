/*
 * Defines the word counters shared through the header, both starting at zero.
 */
#include "game/battle/TYPE_TYPING.h"

int32_t gnWordCount = 0;
int32_t gnWordPerLevel = 0;
