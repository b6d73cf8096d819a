#include "game/core/GameState.h"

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

void GameState_Reset() {
    gnMode = MODE_START;
    gnLRFLG = 0;
    gnStage = 0;
    gsWordTitle.clear();
    gnSubMode = 0;
    gnIsChallenge = 0;
    gsDataPath.clear();
    gsProject.clear();
    gtSetting = tSetting{};
    gnKidoKaisu = 0;
    gsInitID.clear();
    gnInitDone = 0;
    gtFlgData = tFlgData{};
    gnMaxChr = 0;
    gsChrUse.clear();
    gnSelMax = 0;
    gsSelUse.clear();
    gsChrPoints.clear();
}

const char* const WEB_ADDRESS = "https://keyduel.example.org/";
const char* const MAIN_CAPTION = "STAR LANCER vs QUELMAR ALL STARS";

namespace {
// The common waits end when the game closes, and run short after a race the side 1 won.
const bool waitsAsked = [] {
    gpClosing = [] { return gnMode == MODE_END; };
    gpWaitsShort = [] { return gnLRFLG == 1; };
    return true;
}();
} // namespace
