// Practice mode: the player alone against the clock on a word file of their choice, its
// words in order of level ("ふつう") or drawn for the kana they miss most ("にがて"), 20, 50
// or 100 of them; the battle's entry, guide and counting, a live line of speed, accuracy and
// time, and a ghost of the player's best practice of the same file and length. Esc ends it;
// the results follow.
#pragma once
#include "game/typing/modKEYREC.h"
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t PRACTICE_LENGTHS[] = {20, 50, 100};

// What the player chose in the menus.
struct tPracticeChoice {
    int32_t nFile = 0;   // 1..gnTextCount
    bool bDrill = false; // にがて
    int32_t nWords = 20;
};

// The practice running, for the screen and for tests.
struct tPracticeRun {
    std::vector<std::string> tWords; // in the order they come
    int32_t nDone = 0;               // words finished
    double fStart = 0;               // SteadySeconds when the first word showed
    bool bGhost = false;             // a best to race against
    tKeyRecord tGhost;               // its keys
    std::string sNote;               // the one line shown above the field ("" none)
};
extern tPracticeRun gtPractice;

// The titles of the word files, by number (1..gnTextCount); a file that cannot be read
// shows its name.
std::vector<std::string> WordFileTitles();
// The practice's words and ghost for a choice, with the word file loaded (gtWord).
void SetUpPractice(const tPracticeChoice& c);
// Seconds since the practice's first word showed.
double PracticeSeconds();
// Where the player stands now and where the ghost stood at the same second, in words.
double PracticeOwnWords();
double PracticeGhostWords();
// The x of a place in words on the field's track.
int PracticeTrackX(double words);
// Draws the live line, the track with both markers and the count on the field.
void DrawPracticeField();
// Runs the set practice until its last word or Esc, then records it; true when the player
// typed anything (a practice without a key is no session).
bool RunPractice();

// The mode: the menus, the practice, the results; the next mode.
int16_t Main_Practice();
void modPRACTICE_Reset();
