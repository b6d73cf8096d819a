// The sound effects of the WAV folder: the ones the screens play (decide, change,
// ready, continue, key click, miss, clash, revival) and the hits the battle scripts use.
#pragma once
class DemoWriter;

// Sound numbers the battle scripts may load with "wave 0,ch,-1,n".
enum ScriptSound {
    kSePunch = 21,
    kSeWhoosh = 22,
    kSeMagic = 23,
    kSeBlast = 24,
    kSeSlash = 25,
    kSeJump = 26
};

void WriteSoundEffects(DemoWriter& out);
