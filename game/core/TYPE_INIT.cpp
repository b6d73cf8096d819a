#include "game/core/TYPE_INIT.h"

// Placeholder until the start-up files are read: nothing to load yet.
void LoadStartup() {}
// Placeholder until the project list is read.
void LoadProject() {}
// Placeholder until the word files are listed.
void GetTextList() {}
