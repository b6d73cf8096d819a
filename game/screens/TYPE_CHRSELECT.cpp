#include "game/screens/TYPE_CHRSELECT.h"

// Placeholder until the select screen exists: the slots keep what they hold.
void Main_ChrSelect() {}

// Placeholder until the panels exist: nothing is laid out.
void SetSelectPanel(std::optional<bool>, std::optional<bool>) {}

// Placeholder until the card exists: nothing is drawn.
void PutChrCard(int16_t, int16_t, int16_t) {}
