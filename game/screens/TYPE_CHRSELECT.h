// Character select, with the two players' panels and the character card.
#pragma once
#include <cstdint>
#include <optional>

// The select screen: every human player picks a character and a skill; automatic players
// pick at random. Writes the battle slots' characters, skills and player 1's variant.
void Main_ChrSelect();
// Lays out both players' panels. show: visibility of the panel layers (missing: hidden);
// keep missing: PIC(0)..PIC(20) are cleared first.
void SetSelectPanel(std::optional<bool> show = std::nullopt, std::optional<bool> keep = std::nullopt);
// Draws player `player`'s card of character chr with skill `skill`.
void PutChrCard(int16_t player, int16_t chr, int16_t skill);
