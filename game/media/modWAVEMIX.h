// Sound-effect slots on the wave mixer: slot n always plays on mixer channel n.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

struct tSE {
    int32_t nLoop = 0; // repeat count handed to the mixer (0: play once)
    std::string sPath; // full path of the slot's file, lower case
};
extern VbArray<tSE> gtSE;             // slots 0 to 7
extern VbArray<int16_t> gnSEOK;       // slots 0 to 7: the slot holds an existing voice file
extern int32_t gnMixSession;          // the mixer, 0 while closed
extern VbArray<int32_t> gnWaveHandle; // wave loaded on each channel, 0 for none; grows as needed
// Closes the mixer and empties the slots.
void modWAVEMIX_Reset();

// The records handed to the mixer; every 32-bit field is stored as two 16-bit halves,
// low half first.
struct tMIXCONFIG {
    int16_t wSize;
    int16_t dwFlagsLo, dwFlagsHi;
    int16_t wChannels;
    int16_t wSamplingRate;
};
struct tMIXPLAYPARAMS {
    int16_t wSize;
    int16_t hMixSessionLo, hMixSessionHi;
    int16_t iChannelLo, iChannelHi;
    int16_t lpMixWaveLo, lpMixWaveHi;
    int16_t hWndNotifyLo, hWndNotifyHi;
    int16_t dwFlagsLo, dwFlagsHi;
    int16_t wLoops;
};

// Opens and activates the mixer; true on success. Without a sound device the game is silent.
int16_t OpenMixer();
// Frees every loaded wave and closes the mixer; nothing when it is closed.
void CloseMixer();
// Records the slot's path (relative to the data folder) and loads it into channel `slot`.
void LoadSE(int16_t slot, const std::string& relPath);
// Loads a wave file into a channel, replacing (and freeing) the one it held.
void OpenWave(const std::string& path, int16_t channel);
// Plays the wave loaded on `channel` with the loop count of slot `slot`.
void PlaySE(int16_t channel, int16_t slot);
// Cuts everything sounding or waiting on the channel.
void StopSE(int16_t channel);
