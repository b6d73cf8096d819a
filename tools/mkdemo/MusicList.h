// The pieces of the MUSIC folder: the screens' music (title 1, options 2, select 3,
// ending 4, win 5, story 6, staff roll 23) and a theme for every fighter.
#pragma once
#include "tools/mkdemo/Composer.h"
#include <string>
#include <vector>

class DemoWriter;

enum ScreenMusic {
    kMusicTitle = 1,
    kMusicOptions = 2,
    kMusicSelect = 3,
    kMusicEnding = 4,
    kMusicWin = 5,
    kMusicStory = 6,
    kMusicStaff = 23
};

struct Piece {
    int number;
    SongPlan plan;
};
std::vector<Piece> AllPieces();
void WriteMusic(DemoWriter& out);
