// Program start, the mode loop, and the game state shared by every screen.
#pragma once
#include "common/modCOMMON.h"
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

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
// Puts the game state above back to its start values (empty folders, zero settings).
void TYPE_MAIN_Reset();
// Puts every module of the game, and the common modules below it, back to its start values,
// bottom layer first: what a fresh start of the program holds before Main runs. Music and
// sound are stopped and the mixer closed; windows stay loaded. Every test starts from it.
void ResetGameState();

// The product's web page, opened from the title and printed over the idle demo.
extern const char* const WEB_ADDRESS;
// The window's caption.
extern const char* const MAIN_CAPTION;

// The program: refuses a second instance, starts up, shows the window and runs the
// mode loop until the program ends.
void Main();
// One pass of the mode loop's dispatch for the current gnMode.
void RunMode();
// Opens the manual (6000) or the web page (7000) with the desktop's default application.
void OpenDocument(int16_t mode);
