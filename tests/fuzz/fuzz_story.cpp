// A story file, compiled by the story loader.
#include "Fuzz.h"
#include "game/script/TYPE_STORY.h"

KEYDUEL_FUZZ_TARGET(story) {
    FuzzWrite("DUEL/STORY01.TXT", data, size);
    tScript s;
    LoadStory(1, s.nLabel, s.nCode, s.sText, 0);
}
