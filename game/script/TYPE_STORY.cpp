#include "game/script/TYPE_STORY.h"

int16_t gnStoryNo = 0;
int16_t gnStoryLabel = 0;
tScript gtStoryScr;

// Placeholder until the story scenes exist: nothing is compiled.
void LoadStory(int16_t, VbArray<int16_t>&, VbArray<int16_t>&, VbArray<std::string>&, int16_t) {}

// Placeholder until the story scenes exist: the story is finished at once.
int16_t RunStory(VbArray<int16_t>&, VbArray<int16_t>&, VbArray<std::string>&, int16_t) { return -1; }

// Placeholder until the story scenes exist: no scene plays.
int16_t PlayStoryFile(int16_t) { return 0; }
