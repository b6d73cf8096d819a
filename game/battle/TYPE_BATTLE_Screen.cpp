// The battle screen: layout, redraw, gauges, card, stars, banners, flash and voices.
#include "game/battle/TYPE_BATTLE.h"

// Placeholders until the battle screen exists: they draw and play nothing.
void LoadBattlePics() {}
void SetBattleLayout(std::optional<bool>, std::optional<bool>) {}
void PutGamenBtl(bool) {}
void ResetTypeFrame() {}
void PutBattleChr() {}
void PutHPGauge() {}
void SetCard() {}
void PutRoundStar() {}
void PlayStartVoice() {}
void PlayLoseVoice() {}
void FlashScreen(int16_t) {}
void PutSkillBanner(int16_t, const std::string&) {}
