// Story scenes: story files chained one after another, with their story battles.
#pragma once
#include "game/script/modCompile.h"
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

extern int16_t gnStoryNo;    // story file to run next (STORYnn.TXT)
extern int16_t gnStoryLabel; // label at which it starts
extern tScript gtStoryScr;   // the compiled story file
// Back to the state at program start.
void TYPE_STORY_Reset();
// A story battle, set by the game's top (TYPE_MAIN): with the stage and both slots set, the
// rounds to win, the turn limit and both sides' algorithm texts; returns the winning side,
// another value when there is no winner. Not set, no story battle has a winner.
extern int16_t (*gpStoryBattle)(int16_t winsNeeded, int16_t turnLimit, const std::string (&alg)[2]);

// Compiles story file n into fresh arrays; gnLRFLG = side.
void LoadStory(int16_t n, VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode,
               VbArray<std::string>& sText, int16_t side);
// Runs a compiled story from `label`: -1 the story is finished, 0 run gnStoryNo from
// gnStoryLabel next.
int16_t RunStory(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                 int16_t label);
// Plays story n and the files it chains to: 0, or MODE_END when the program is closing.
int16_t PlayStoryFile(int16_t n);
