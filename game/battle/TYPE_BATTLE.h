// The battle: the word list and the typing race of every exchange.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// Word list, rebuilt by every battle.
struct tWord {
    std::string sWord; // the word to type
    float nTime = 0;   // base seconds per character for the computer
};
extern std::string gsWordTitle; // theme title of the word file
extern VbArray<tWord> gtWord;   // words 1..gnWordCount
extern int32_t gnWordCount;     // words read from the current word file
extern int32_t gnWordPerLevel;  // words per difficulty level (five levels)

// Exchange state.
extern VbArray<int16_t> gnAtkKind; // ability of this exchange per side: 1 POW, 2 DEX, 3 MAG
extern float gfComLast;            // time of day of the computer's last keystroke
extern float gfComSpeed;           // seconds per character for the computer, at least 0.05
extern int16_t gnTypedChars;       // characters the computer has typed
extern int16_t gnTypedDone;        // the computer's word was seen complete by the last poll

// The battle loop's state, read here.
extern int16_t gnTurn; // exchanges played in the current round
// The hit resolution's state, read here.
extern VbArray<int16_t> gnRenzoku; // combo counter of each side

// Reads a word file drawn at random from the TEXT folder. Any failure ends the loading
// silently, keeping the words read so far.
void LoadWordFile();
// Sets up an exchange: the ability of the turn, both words, the focus and the computer's clock.
void InitExchange();
// Draws a word of the side's level and shows it; for slot 1 also sets the computer's speed.
void SelectWord(int16_t slot);
// One step of the race: 1 when the exchange is decided (winner in gnLRFLG: 0, 1, or 2 for
// a block), else 0. Called every 50 ms by the battle loop.
int16_t PollTyping();
