/*
 * Defines the shared globals with their start values, the function that puts them back, and two
 * hooks through which the common waits read this state.
 */
#include "game/core/GameState.h"
#include "common/StartValues.h"

int16_t gnMode = 0;
int16_t gnLRFLG = 0;
int16_t gnStage = 0;
std::string gsWordTitle;
int16_t gnSubMode = 0;
int16_t gnIsChallenge = 0;
std::string gsDataPath;
std::string gsProject;
tSetting gtSetting;
int32_t gnKidoKaisu = 0;
std::string gsInitID;
int16_t gnInitDone = 0;
tFlgData gtFlgData;
int16_t gnMaxChr = 0;
std::string gsChrUse;
int16_t gnSelMax = 0;
std::string gsSelUse;
std::string gsChrPoints;

namespace {
// A new global belongs above this object and in its list, or GameState_Reset leaves it as the last
// game set it.
StartValues startValues(gnMode, gnLRFLG, gnStage, gsWordTitle, gnSubMode, gnIsChallenge, gsDataPath,
                        gsProject, gtSetting, gnKidoKaisu, gsInitID, gnInitDone, gtFlgData,
                        gnMaxChr, gsChrUse, gnSelMax, gsSelUse, gsChrPoints);
} // namespace

void GameState_Reset() {
    startValues.Restore();
}

const char* const WEB_ADDRESS = "https://keyduel.example.org/";
const char* const MAIN_CAPTION = "STAR LANCER vs QUELMAR ALL STARS";

namespace {
// The common waits end when the game closes, and run short after a race the side 1 won.
const bool waitsAsked = [] {
    // Installed while globals are initialised; each hook reads the state when called, so a reset
    // need not install them again.
    gpClosing = [] { return gnMode == MODE_END; };
    gpWaitsShort = [] { return gnLRFLG == 1; };
    return true;
}();
} // namespace
