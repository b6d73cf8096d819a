// The results screen of a practice or a battle, from its keystroke record: KPM and accuracy,
// RKPM and the first-key latency, consistency, a plot of the speed second by second with the
// misses marked, a keyboard coloured by each key's miss rate with a bar for its speed, the
// five most frequent confusions and the personal bests. Drawn at the game's resolution on
// a surface of its own, which the window scales.
#pragma once
#include "game/typing/modKEYFIG.h"
#include "platform/Surface.h"
#include <cstdint>
#include <string>
#include <vector>

constexpr int RESULTS_W = 582, RESULTS_H = 413;
constexpr int16_t KEYBOARD_US = 0, KEYBOARD_JIS = 1;

// The keyboard the drawing shows: [Keyboard] Layout in keyduel.ini ("us" or "jis"); without
// it the JIS layout for the kana entry, else the system's language (Japanese: JIS).
int16_t ResultsKeyboard();

// Everything the screen shows besides the figures.
struct tResultsView {
    std::string sTitle;              // "たべもの　20語" ...
    std::vector<std::string> tBests; // lines of the personal bests
    int16_t nKeyboard = KEYBOARD_US;
};
// The bests of a record's word file against the history: the best practice of its length,
// the best battle, and whether this one is the new best.
tResultsView ResultsViewOf(const tKeyRecord& r);

// Draws the whole screen.
void DrawResults(Surface& s, const tKeyRecord& r, const tKeyFigures& f, const tResultsView& v);
// The key of the drawing at a key name of the record (a romaji letter, a kana key's kana):
// its Linux input code, 0 when it has none.
int KeyPlace(const std::string& key);
// The colour of a key by its miss rate: the palette's win colour at none, its loss colour at
// 25 % and above, and between them in steps.
uint32_t KeyColour(double missRate);

// Shows the results of a record on the main window until Enter, Esc, Space or a click.
void ShowResults(const tKeyRecord& r);
// ShowResults is waiting for the player.
bool ResultsShowing();

// The last battle's (or practice's) results can open now: the title menu waits, no results
// screen is up and the record holds a word. Battles and practice never open it midway.
bool LastResultsReady();
// Shows them over the title, which is put back as it was after Enter.
void ShowLastResults();
