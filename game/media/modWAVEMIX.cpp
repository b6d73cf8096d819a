/*
 * Plays sound effects through one mixer session, with a wave handle for each channel. OpenMixer
 * comes first, since it empties the handle table; LoadSE then records a slot's path and opens its
 * wave on the channel of the same number, and PlaySE starts it. A gnMixSession of 0 means no
 * session, and PlaySE, StopSE and CloseMixer then do nothing.
 */
#include "game/media/modWAVEMIX.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include "platform/WaveMix.h"
#include <cstring>
#include <vector>

VbArray<tSE> gtSE{0, 7};
VbArray<int16_t> gnSEOK{0, 7};
int32_t gnMixSession = 0;
VbArray<int32_t> gnWaveHandle{0, 0};

namespace {
StartValues startValues(gtSE, gnSEOK, gnWaveHandle);
} // namespace

void modWAVEMIX_Reset() {
    // Before Restore, which puts back the handle table that CloseMixer needs to free the waves.
    // CloseMixer also leaves gnMixSession at 0, so startValues need not hold it.
    CloseMixer();
    startValues.Restore();
}

namespace {
constexpr int32_t MIX_CONFIG_FLAGS = 0x10000; // the channel count is given
constexpr int16_t MIX_STEREO = 2;
constexpr int32_t MIX_PLAY_FLAGS = 0x50000; // cut what sounds, high priority

// A record of 16-bit fields as the little-endian bytes the mixer reads.
template <typename T> std::vector<uint8_t> recordBytes(const T& rec) {
    int16_t f[sizeof(T) / 2];
    std::memcpy(f, &rec, sizeof f);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < sizeof(T) / 2; ++i) {
        // Low byte first whatever the host's own order: 0x1234 becomes 0x34, 0x12.
        out.push_back(uint8_t(uint16_t(f[i]) & 0xFF));
        out.push_back(uint8_t(uint16_t(f[i]) >> 8));
    }
    return out;
}
// Five and twelve 16-bit fields without padding; a field of another size would shift the bytes
// after it.
static_assert(sizeof(tMIXCONFIG) == 10 && sizeof(tMIXPLAYPARAMS) == 24);
} // namespace

int16_t OpenMixer() {
    gnWaveHandle.ReDim(0, 0);
    // Wave files are named relative to the data folder.
    Try([] { ChangeDir(gsDataPath); });
    tMIXCONFIG config{};
    config.wSize = sizeof(tMIXCONFIG);
    // The record has only 16-bit fields, so 32-bit values go in halves: 0x10000 gives 0 here and 1
    // in dwFlagsHi.
    config.dwFlagsLo = LoWord(MIX_CONFIG_FLAGS);
    config.dwFlagsHi = HiWord(MIX_CONFIG_FLAGS);
    config.wChannels = MIX_STEREO;
    config.wSamplingRate = 0;
    gnMixSession = WaveMixConfigureInit(recordBytes(config));
    if (WaveMixActivate(gnMixSession, true) == WMIX_OK) return VB_TRUE;
    // A session that cannot be activated is given up, and the 0 tells the other functions that
    // there is none.
    WaveMixCloseSession(gnMixSession);
    gnMixSession = 0;
    return VB_FALSE;
}

void CloseMixer() {
    if (gnMixSession == 0) return;
    // Each wave is stopped before it is freed, and all are freed before the session they belong to
    // is closed.
    for (int ch = 0; ch <= gnWaveHandle.UBound(); ++ch) {
        if (gnWaveHandle(ch) == 0) continue;
        StopSE(int16_t(ch));
        WaveMixFreeWave(gnMixSession, gnWaveHandle(ch));
        gnWaveHandle(ch) = 0;
    }
    WaveMixCloseSession(gnMixSession);
    gnMixSession = 0;
}

void OpenWave(const std::string& path, int16_t channel) {
    if (channel < 0) return; // no such channel
    // The table grows on demand and keeps the handles it has: from 0..0, channel 5 makes it 0..5.
    if (gnWaveHandle.UBound() < channel) gnWaveHandle.ReDimPreserve(channel);
    if (gnWaveHandle(channel) != 0) {
        StopSE(channel);
        WaveMixFreeWave(gnMixSession, gnWaveHandle(channel));
    }
    gnWaveHandle(channel) = WaveMixOpenWave(gnMixSession, GetShortPath(path), 0, 0);
    WaveMixOpenChannel(gnMixSession, channel, 0);
}

void LoadSE(int16_t slot, const std::string& relPath) {
    Try([&] {
        // The data folder stays as stored (a sibling folder may differ only in case); the
        // part below it is lower-cased and found without regard to case.
        gtSE(slot).sPath = PathJoin(gsDataPath, LCase(relPath));
        gtSE(slot).nLoop = 0;
        OpenWave(gtSE(slot).sPath, slot);
    });
}

// channel chooses the wave and slot only the loop count; the two belong to the same sound when
// both are the number given to LoadSE.
void PlaySE(int16_t channel, int16_t slot) {
    if (channel < 0 || channel > gnWaveHandle.UBound() || gnMixSession == 0) return;
    Try([&] {
        int32_t wave = gnWaveHandle(channel);
        int32_t loops = gtSE(slot).nLoop;
        tMIXPLAYPARAMS play{};
        play.wSize = sizeof(tMIXPLAYPARAMS);
        play.hMixSessionLo = LoWord(gnMixSession);
        play.hMixSessionHi = HiWord(gnMixSession);
        play.iChannelLo = LoWord(channel);
        play.iChannelHi = HiWord(channel);
        play.lpMixWaveLo = LoWord(wave);
        play.lpMixWaveHi = HiWord(wave);
        play.hWndNotifyLo = 0;
        play.hWndNotifyHi = 0;
        play.dwFlagsLo = LoWord(MIX_PLAY_FLAGS);
        play.dwFlagsHi = HiWord(MIX_PLAY_FLAGS);
        play.wLoops = LoWord(loops);
        WaveMixPlay(recordBytes(play));
    });
}

void StopSE(int16_t channel) {
    if (gnMixSession != 0) WaveMixFlushChannel(gnMixSession, channel, 0);
}
