// The wave-mixing layer: independent sound-effect channels on SDL2_mixer. The program hands
// it the configuration record and the play-request record as the little-endian bytes it
// builds; results are 0 for success (or a handle), non-zero error codes otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Configuration record, 10 bytes: size (16), flags (32), channels (16), sampling rate (16).
constexpr uint32_t WMIX_CONFIG_CHANNELS = 0x10000; // the channels field counts: 1 mono, 2 stereo
constexpr uint32_t WMIX_CONFIG_SAMPLINGRATE = 0x20000; // the rate field counts: 11, 22 or 44 (kHz)
// Play request, 24 bytes: size (16), mixer (32), channel (32), wave (32), notification
// window (32), flags (32), loops (16; 0 plays once, 0xFFFF repeats until flushed).
// Nothing waits in a queue: every request starts its wave at once, cutting what sounds on
// the channel, whatever its flags (the game always asks to clear the queue).
// Flush flags: 0 one channel, WMIX_ALL every channel.
constexpr int32_t WMIX_ALL = 1;
constexpr int WMIX_MAX_CHANNELS = 16;

enum : int32_t {
    WMIX_OK = 0,
    WMIX_ERR_BADHANDLE = 5,  // no such mixer or wave
    WMIX_ERR_BADPARAM = 11,  // a record or a channel number is wrong
    WMIX_ERR_NODEVICE = 2,   // no audio device could be opened
    WMIX_ERR_NOTACTIVE = 16, // the session is not active
};

// Checks the configuration record and starts a session; 0 when it is refused. Opens no
// device yet: that is activation's job.
int32_t WaveMixConfigureInit(const std::vector<uint8_t>& config);
// Opens the audio device for the session (true) or releases it (false).
int32_t WaveMixActivate(int32_t mixer, bool activate);
// Loads a wave file (program-style path) in the device's format; its handle, 0 when it
// cannot be read or the session is not active.
int32_t WaveMixOpenWave(int32_t mixer, const std::string& winPath, int32_t instance, int32_t flags);
// Makes channel `channel` available (flags 0: that single channel; WMIX_ALL: every one).
int32_t WaveMixOpenChannel(int32_t mixer, int32_t channel, int32_t flags);
// Starts the request's wave on its channel: WMIX_ERR_NOTACTIVE before activation,
// WMIX_ERR_BADPARAM for a wrong record or a channel not opened, WMIX_ERR_BADHANDLE for an
// unknown wave.
int32_t WaveMixPlay(const std::vector<uint8_t>& params);
// Stops what sounds on the channel (or on every channel with WMIX_ALL).
int32_t WaveMixFlushChannel(int32_t mixer, int32_t channel, int32_t flags);
// Frees a loaded wave (cutting it where it sounds).
int32_t WaveMixFreeWave(int32_t mixer, int32_t wave);
// Stops everything, frees every wave of the session and releases the device.
int32_t WaveMixCloseSession(int32_t mixer);

// What the mixer's header check finds in a wave file, without a session or a device: whether
// OpenWave would load it (a RIFF wave of a known format with a sane rate, channel count and
// size), and whether its data chunk claims more bytes than the file holds (the mixer then
// plays only what is there), and how many format chunks stand before its data (the mixer
// reads the first and ignores the others).
struct tWaveCheck {
    bool loadable = false;
    bool truncated = false;
    int formatChunks = 0;
};
tWaveCheck CheckWaveFile(const std::string& winPath);

// The effects' volume, 0 to 100 percent of full (100 at start), on every channel of the mixer;
// kept across device openings. SetEffectVolume brings the value into 0 ... 100.
void SetEffectVolume(int percent);
int EffectVolume();

// The audio device, shared by the mixer and the MIDI sequencer: the first user opens it,
// the last one closes it. False when no device can be opened. (Platform-internal.)
bool AudioDeviceAcquire(int rate, int channels);
void AudioDeviceRelease();
