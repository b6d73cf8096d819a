#include "platform/WaveMix.h"
#include "platform/Files.h"
#include "platform/Midi.h"
#include "platform/TestSeams.h"
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {
constexpr int DEFAULT_RATE = 44100;
constexpr int DEVICE_SAMPLES = 1024; // about 23 ms of latency at 44.1 kHz

int deviceUsers = 0;

// One mixing session at a time: the game opens one for its whole run.
struct Session {
    int32_t handle = 0;
    int rate = DEFAULT_RATE;
    int channels = 2;
    bool active = false;
    bool channelOpen[WMIX_MAX_CHANNELS] = {};
    std::map<int32_t, Mix_Chunk*> waves;
};
Session session;
int playsStarted = 0; // plays the mixer has started (for tests)
int32_t lastHandle = 0;

int32_t newHandle() {
    if (++lastHandle <= 0) lastHandle = 1;
    return lastHandle;
}

uint32_t u16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8);
}
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

// What a wave may cost once the mixer has converted it to the device's format: far more than
// any sound effect or voice needs (about 95 s of 44.1 kHz stereo).
constexpr uint64_t MAX_CONVERTED_BYTES = 16u << 20;

// Reads the RIFF header and chunk list of a wave file and tells whether the mixer may load
// it: a format the mixer's reader knows, a sane rate, channel count and sample width, and a
// converted size under the cap. A tiny file claiming a 1 Hz rate would otherwise convert to
// hundreds of megabytes. Only the chunk headers and the format chunk are read. The mixer's
// reader takes the first format chunk and passes over any later one, so the first is the
// one judged here (a sane second one must not vouch for a 1 Hz first one).
// truncated tells whether the data chunk's size runs past the end of the file; dataSizeAt
// is then set to the place of that size field (0 otherwise); formatChunks counts the format
// chunks before the data.
bool waveHeaderIsSane(const std::string& hostPath, int deviceRate, int deviceChannels,
                      bool* truncated = nullptr, uint64_t* dataSizeAt = nullptr,
                      int* formatChunks = nullptr) {
    if (dataSizeAt) *dataSizeAt = 0;
    int formats = 0;
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const uint64_t fileSize = uint64_t(in.tellg());
    in.seekg(0);
    auto read = [&](size_t n) {
        std::vector<uint8_t> b(n);
        in.read(reinterpret_cast<char*>(b.data()), std::streamsize(n));
        if (size_t(in.gcount()) != n) b.clear();
        return b;
    };
    std::vector<uint8_t> riff = read(12);
    if (riff.size() != 12 || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return false;
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    uint64_t pos = 12;
    while (pos + 8 <= fileSize) {
        in.seekg(std::streamoff(pos));
        std::vector<uint8_t> head = read(8);
        if (head.size() != 8) return false;
        uint64_t size = u32(head, 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            ++formats;
            if (formatChunks) *formatChunks = formats;
            if (formats == 1) {
                if (size < 16) return false;
                std::vector<uint8_t> fmt = read(16);
                if (fmt.size() != 16) return false;
                format = u16(fmt, 0);
                channels = u16(fmt, 2);
                rate = u32(fmt, 4);
                bits = u16(fmt, 14);
            }
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            // PCM, ADPCM (MS, IMA), IEEE float, A-law, mu-law, extensible.
            const uint32_t known[] = {0x0001, 0x0002, 0x0003, 0x0006, 0x0007, 0x0011, 0xFFFE};
            if (std::find(std::begin(known), std::end(known), format) == std::end(known))
                return false;
            if (channels < 1 || channels > 8 || rate < 4000 || rate > 192000) return false;
            if (bits < 4 || bits > 64) return false;
            // The samples the file can hold (a data size beyond the file's end counts only
            // as far as the file goes), resampled to the device's rate and layout.
            uint64_t bytes = std::min(size, fileSize - pos - 8);
            if (truncated) *truncated = bytes < size;
            if (dataSizeAt && bytes < size) *dataSizeAt = pos + 4;
            uint64_t frames = bytes * 8 / (uint64_t(bits) * channels);
            uint64_t converted = frames * uint64_t(deviceRate) / rate + 1;
            return converted * uint64_t(deviceChannels) * 2 <= MAX_CONVERTED_BYTES;
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

tWaveCheck CheckWaveFile(const std::string& winPath) {
    tWaveCheck c;
    if (FileExists(winPath))
        c.loadable = waveHeaderIsSane(HostPath(winPath), DEFAULT_RATE, 2, &c.truncated, nullptr,
                                      &c.formatChunks);
    return c;
}

namespace {
bool isSession(int32_t mixer) {
    return mixer != 0 && mixer == session.handle;
}
bool validChannel(int32_t ch) {
    return ch >= 0 && ch < WMIX_MAX_CHANNELS;
}
} // namespace

bool AudioDeviceAcquire(int rate, int channels) {
    if (deviceUsers > 0) {
        ++deviceUsers;
        return true;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, channels, DEVICE_SAMPLES) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(WMIX_MAX_CHANNELS);
    deviceUsers = 1;
    SetEffectVolume(EffectVolume()); // an opened device starts every channel at full volume
    int at = rate, ch = channels;
    Uint16 format = 0;
    if (Mix_QuerySpec(&at, &format, &ch) != 0) PrepareMusic(at);
    return true;
}

namespace {
int effectPercent = 100;
}

void SetEffectVolume(int percent) {
    effectPercent = std::clamp(percent, 0, 100);
    if (deviceUsers > 0) Mix_Volume(-1, (effectPercent * MIX_MAX_VOLUME + 50) / 100);
}

int EffectVolume() {
    return effectPercent;
}

void AudioDeviceRelease() {
    if (deviceUsers == 0 || --deviceUsers > 0) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDeviceFormat(int& rate, int& channels) {
    Uint16 format = 0;
    return deviceUsers > 0 && Mix_QuerySpec(&rate, &format, &channels) != 0;
}

int32_t WaveMixConfigureInit(const std::vector<uint8_t>& config) {
    if (session.handle != 0 || config.size() < 10 || u16(config, 0) != 10) return 0;
    uint32_t flags = u32(config, 2);
    int channels = 2, rate = DEFAULT_RATE;
    if (flags & WMIX_CONFIG_CHANNELS) {
        channels = int(u16(config, 6));
        if (channels != 1 && channels != 2) return 0;
    }
    if (flags & WMIX_CONFIG_SAMPLINGRATE) {
        switch (u16(config, 8)) {
        case 11: rate = 11025; break;
        case 22: rate = 22050; break;
        case 44: rate = 44100; break;
        default: return 0;
        }
    }
    session = Session{};
    session.handle = newHandle();
    session.rate = rate;
    session.channels = channels;
    return session.handle;
}

int32_t WaveMixActivate(int32_t mixer, bool activate) {
    if (!isSession(mixer)) return WMIX_ERR_BADHANDLE;
    if (activate == session.active) return WMIX_OK;
    if (activate) {
        if (!AudioDeviceAcquire(session.rate, session.channels)) return WMIX_ERR_NODEVICE;
        session.active = true;
    } else {
        for (int ch = 0; ch < WMIX_MAX_CHANNELS; ++ch) Mix_HaltChannel(ch);
        session.active = false;
        AudioDeviceRelease();
    }
    return WMIX_OK;
}

int32_t WaveMixOpenWave(int32_t mixer, const std::string& winPath, int32_t, int32_t flags) {
    // Waves are converted to the device's format, so the device must be open.
    if (!isSession(mixer) || !session.active || flags != 0) return 0;
    if (!FileExists(winPath)) return 0;
    int rate = session.rate, channels = session.channels;
    AudioDeviceFormat(rate, channels);
    std::string host = HostPath(winPath);
    uint64_t dataSizeAt = 0;
    if (!waveHeaderIsSane(host, rate, channels, nullptr, &dataSizeAt)) return 0;
    Mix_Chunk* chunk = nullptr;
    if (dataSizeAt == 0) {
        chunk = Mix_LoadWAV(host.c_str());
    } else {
        // The mixer's reader allocates the declared data size before it reads (gigabytes for
        // a cut-off or damaged file): it gets the file with the size cut to what is there.
        std::ifstream in(host, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        uint32_t left = uint32_t(bytes.size() - dataSizeAt - 4);
        for (int i = 0; i < 4; ++i) bytes[dataSizeAt + i] = char((left >> (8 * i)) & 0xFF);
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    }
    if (!chunk) return 0;
    int32_t h = newHandle();
    session.waves[h] = chunk;
    return h;
}

int32_t WaveMixOpenChannel(int32_t mixer, int32_t channel, int32_t flags) {
    if (!isSession(mixer)) return WMIX_ERR_BADHANDLE;
    if (flags == WMIX_ALL) {
        for (bool& open : session.channelOpen) open = true;
        return WMIX_OK;
    }
    if (!validChannel(channel)) return WMIX_ERR_BADPARAM;
    session.channelOpen[channel] = true;
    return WMIX_OK;
}

int32_t WaveMixPlay(const std::vector<uint8_t>& params) {
    if (params.size() < 24 || u16(params, 0) != 24) return WMIX_ERR_BADPARAM;
    int32_t mixer = int32_t(u32(params, 2));
    int32_t channel = int32_t(u32(params, 6));
    int32_t wave = int32_t(u32(params, 10));
    uint32_t loops = u16(params, 22);
    if (!isSession(mixer)) return WMIX_ERR_BADHANDLE;
    if (!session.active) return WMIX_ERR_NOTACTIVE;
    if (!validChannel(channel) || !session.channelOpen[channel]) return WMIX_ERR_BADPARAM;
    auto it = session.waves.find(wave);
    if (it == session.waves.end()) return WMIX_ERR_BADHANDLE;
    int times = loops == 0xFFFF ? -1 : int(loops);
    if (Mix_PlayChannel(channel, it->second, times) != channel) return WMIX_ERR_BADPARAM;
    ++playsStarted;
    return WMIX_OK;
}

int32_t WaveMixFlushChannel(int32_t mixer, int32_t channel, int32_t flags) {
    if (!isSession(mixer)) return WMIX_ERR_BADHANDLE;
    if (flags != WMIX_ALL && !validChannel(channel)) return WMIX_ERR_BADPARAM;
    if (session.active) Mix_HaltChannel(flags == WMIX_ALL ? -1 : channel);
    return WMIX_OK;
}

int32_t WaveMixFreeWave(int32_t mixer, int32_t wave) {
    if (!isSession(mixer)) return WMIX_ERR_BADHANDLE;
    auto it = session.waves.find(wave);
    if (it == session.waves.end()) return WMIX_ERR_BADHANDLE;
    Mix_FreeChunk(it->second); // stops any channel still playing it
    session.waves.erase(it);
    return WMIX_OK;
}

int32_t WaveMixCloseSession(int32_t mixer) {
    if (!isSession(mixer)) return WMIX_ERR_BADHANDLE;
    if (session.active)
        for (int ch = 0; ch < WMIX_MAX_CHANNELS; ++ch) Mix_HaltChannel(ch);
    for (auto& [h, chunk] : session.waves) Mix_FreeChunk(chunk);
    bool active = session.active;
    session = Session{};
    if (active) AudioDeviceRelease();
    return WMIX_OK;
}

int WaveMixLoadedWaves() {
    return int(session.waves.size());
}

int WaveMixPlaysStarted() {
    return playsStarted;
}

bool WaveMixChannelPlaying(int channel) {
    return session.active && validChannel(channel) && Mix_Playing(channel) != 0;
}

int MixerChannelVolume(int ch) {
    if (deviceUsers == 0) return -1;
    return (Mix_Volume(ch, -1) * 100 + MIX_MAX_VOLUME / 2) / MIX_MAX_VOLUME;
}
