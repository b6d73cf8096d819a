// Character select, with the two players' panels and the character card.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <optional>

// Kinds of player on the select screen (index 0 = player 1, 1 = player 2).
constexpr int16_t KIND_HUMAN = 0;  // picks on the own panel
constexpr int16_t KIND_COURSE = 1; // the course gives the opponent; no panel, no part
constexpr int16_t KIND_AUTO = 2;   // picks at random at once; no panel

// Selection state of each player, reset whenever the select starts.
extern VbArray<int16_t> gnSelChrIdx;   // cursor into gnUseChr
extern VbArray<int16_t> gnSelSkillIdx; // cursor into gnUseSkill
extern VbArray<int16_t> gnSelDecided;  // true once the player pressed "決定"

// The select screen: every human player picks a character and a skill; automatic players
// pick at random. Writes the battle slots' characters, skills and player 1's variant;
// when the window is closed during the select nothing is written.
void Main_ChrSelect();
// Runs the select for the given kinds until it is complete or the window is closed, or, when
// `givenUp` is given, until it answers true (the choice is then not written).
void SelectLoop(const VbArray<int16_t>& kinds, bool (*givenUp)() = nullptr);
// Handles the whole input queue once and moves the cursors; automatic players draw their
// picks. 1 when every human player has decided, else 0.
int16_t GetSelectKey(const VbArray<int16_t>& kinds, int16_t ubChr, int16_t ubSkill);
// Applies one action to one player: 1/3 previous/next skill, 2/4 previous/next character
// (both wrapping), 5 decide, 6 nothing, 7 next variant (0, 1, 2, 0 ...).
void MoveSelect(int16_t& decided, int16_t& chrIdx, int16_t& variant, int16_t& skillIdx,
                int16_t action, int16_t ubChr, int16_t ubSkill);
// Puts the selection state back to its start (for tests).
void TYPE_CHRSELECT_Reset();

// Lays out both players' panels. show: visibility of the panel layers (missing: hidden);
// keep missing: PIC(0)..PIC(20) are cleared first.
void SetSelectPanel(std::optional<bool> show = std::nullopt,
                    std::optional<bool> keep = std::nullopt);
// Shows or hides both players' panels as they are drawn.
void ShowSelectPanel(bool show);
// Draws player `player`'s card of character chr with skill `skill`.
void PutChrCard(int16_t player, int16_t chr, int16_t skill);
// Draws that card and shows that player's panel alone, as it looks when a person picks the
// card there: for a choice made elsewhere (the other machine's player of a duel).
void ShowChrCard(int16_t player, int16_t chr, int16_t skill);
