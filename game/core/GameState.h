// The game's state that every layer reads: the mode and sub-mode, the side that won the
// race, the stage, the folders, the settings, the script flags and the data masks. It is the
// bottom of game/ and includes nothing of the game above it.
#pragma once
#include "common/modCOMMON.h"
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// The game mode; 9999 asks every loop to end.
extern int16_t gnMode;
// Game modes (gnMode) and sub-modes (gnSubMode).
constexpr int16_t MODE_START = 0;     // create the layers, list the word files
constexpr int16_t MODE_TITLE = 1000;  // the title and its menu
constexpr int16_t MODE_DEMO = 1010;   // the idle demo: becomes MODE_COURSE with this sub-mode
constexpr int16_t MODE_COURSE = 3000; // the course (one player, challenge, idle demo)
constexpr int16_t SUBMODE_1P = 3100;  // sub-mode of the one-player and challenge course
// The title menu's challenge: a one-player course with gnIsChallenge set.
constexpr int16_t SUBMODE_CHALLENGE = 3400;
constexpr int16_t MODE_DUEL = 4000;   // the duel: lobby, select, battle against a person
constexpr int16_t MODE_PRACTICE = 4500; // practice mode and its results
constexpr int16_t MODE_OPTION = 5000; // the options screen
constexpr int16_t MODE_MANUAL = 6000; // open the manual
constexpr int16_t MODE_WEB = 7000;    // open the web page
constexpr int16_t MODE_END = 9999;    // stop music and sound, end the program
// The side that won the current typing race (set by the battle; 2 = neither).
extern int16_t gnLRFLG;
// Stage of the battle being fought; 0 until the first course or story battle.
extern int16_t gnStage;
// Theme title of the battle's word file, read by the battle and its statistics.
extern std::string gsWordTitle;

// Game flow.
extern int16_t gnSubMode;     // 3100 one-player course, 1010 idle demo, 0 none
extern int16_t gnIsChallenge; // the course runs as the challenge course

// Folders.
extern std::string gsDataPath; // the registered data folder
extern std::string gsProject;  // the current project's folder inside it

// The player's settings, saved in the settings file.
struct tSetting {
    VbArray<int16_t> nKey{0, 1};
    int16_t nHP = 0;
    int16_t nPoint = 0;
    int16_t nWait = 0;
    VbArray<int16_t> n1P{0, 2};
    int16_t nNanido = 0;
};
extern tSetting gtSetting;
extern int32_t gnKidoKaisu;  // launch counter
extern std::string gsInitID; // identity line of the settings file
extern int16_t gnInitDone;   // the settings were loaded once in this run

// Script flags.
struct tFlgData {
    int16_t nMark = 0;
    VbArray<int16_t> nFlg{0, 1024};
};
extern tFlgData gtFlgData;

// Data masks, set to their defaults at start and rebuilt by the scenario table.
extern int16_t gnMaxChr;
extern std::string gsChrUse; // 64 characters, "1" = character usable
extern int16_t gnSelMax;
extern std::string gsSelUse;    // 32 characters, "1" = skill usable
extern std::string gsChrPoints; // two decimal digits per character
// Puts the state above back to its start values (mode 0, empty folders, zero settings).
void GameState_Reset();

// The product's web page, opened from the title and printed over the idle demo.
extern const char* const WEB_ADDRESS;
// The window's caption.
extern const char* const MAIN_CAPTION;
