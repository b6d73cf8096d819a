#include "platform/Midi.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "platform/WaveMix.h"
#include <SDL_mixer.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

namespace {
constexpr int MUSIC_RATE = 44100;
// The system's General MIDI instruments, unless the player named others in SDL_SOUNDFONTS.
constexpr const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/default-GM.sf2";
using Clock = std::chrono::steady_clock;

Mix_Music* piece = nullptr;
bool midiReady = false;
double pieceSeconds = 0; // length of the open piece
bool started = false;    // played and not stopped since
Clock::time_point startedAt;

struct Reader {
    const std::string& b;
    size_t at = 0;
    bool ok = true;
    uint32_t byte() {
        if (at >= b.size()) {
            ok = false;
            return 0;
        }
        return uint8_t(b[at++]);
    }
    uint32_t be(int n) {
        uint32_t v = 0;
        while (n--) v = v << 8 | byte();
        return v;
    }
    uint32_t vlq() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t c = byte();
            v = v << 7 | (c & 0x7F);
            if (!(c & 0x80)) break;
        }
        return v;
    }
};

// The length of a standard MIDI file up to its last end of track, in seconds; -1 when the
// bytes are not one. The synthesizer reports a piece as playing until its last
// note has died away, which can be seconds after the piece itself has ended.
double PieceLength(const std::string& bytes) {
    Reader r{bytes};
    if (bytes.compare(0, 4, "MThd") != 0) return -1;
    r.at = 4;
    uint32_t headerLen = r.be(4);
    r.be(2); // format
    uint32_t tracks = r.be(2);
    uint32_t division = r.be(2);
    if (!r.ok || headerLen < 6 || division == 0) return -1;
    r.at = 8 + headerLen;

    std::map<uint64_t, uint32_t> tempo; // tick -> microseconds a quarter note
    uint64_t lastTick = 0;
    for (uint32_t t = 0; t < tracks && r.ok;) {
        if (r.at + 8 > bytes.size()) return -1;
        bool track = bytes.compare(r.at, 4, "MTrk") == 0;
        r.at += 4;
        uint32_t len = r.be(4);
        size_t end = std::min(r.at + len, bytes.size());
        if (!track) { // chunks of other kinds are skipped
            r.at = end;
            continue;
        }
        ++t;
        uint64_t tick = 0;
        uint32_t running = 0; // running status of channel messages
        while (r.ok && r.at < end) {
            tick += r.vlq();
            uint32_t status = r.byte();
            if (status < 0x80) {
                status = running;
                --r.at;
            } else if (status < 0xF0) {
                running = status;
            }
            if (status == 0xFF) {
                uint32_t type = r.byte(), metaLen = r.vlq();
                if (type == 0x51 && metaLen == 3) {
                    size_t data = r.at;
                    tempo[tick] = r.be(3);
                    r.at = data;
                }
                r.at += metaLen;
                if (type == 0x2F) break; // end of track
            } else if (status == 0xF0 || status == 0xF7) {
                r.at += r.vlq();
            } else if (status >= 0x80) {
                uint32_t kind = status & 0xF0;
                r.at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            } else {
                return -1; // data without a status
            }
        }
        lastTick = std::max(lastTick, tick);
        r.at = end;
    }
    if (!r.ok) return -1;
    if (division & 0x8000) {
        double fps = -int8_t(uint8_t(division >> 8));
        double perFrame = division & 0xFF;
        return fps > 0 && perFrame > 0 ? double(lastTick) / (fps * perFrame) : -1;
    }
    double seconds = 0, usPerQuarter = 500000;
    uint64_t from = 0;
    for (auto [tick, us] : tempo) {
        if (tick >= lastTick) break;
        seconds += double(tick - from) * usPerQuarter / 1e6 / division;
        from = tick;
        usPerQuarter = us;
    }
    return seconds + double(lastTick - from) * usPerQuarter / 1e6 / division;
}
} // namespace

double MidiFileSeconds(const std::string& winPath) {
    double length = -1;
    Try([&] { length = PieceLength(ReadFileBytes(winPath)); });
    return length;
}

bool MidiOpen(const std::string& winPath) {
    MidiClose();
    setenv("SDL_SOUNDFONTS", DEFAULT_SOUNDFONT, 0); // read by SDL_mixer when it loads a piece
    double length = MidiFileSeconds(winPath);
    if (length < 0) return false; // missing, or not a standard MIDI file
    if (!AudioDeviceAcquire(MUSIC_RATE, 2)) return false;
    if (!midiReady) {
        Mix_Init(MIX_INIT_MID);
        midiReady = true;
    }
    piece = Mix_LoadMUS(HostPath(winPath).c_str());
    if (!piece) {
        AudioDeviceRelease();
        return false;
    }
    pieceSeconds = length;
    started = false;
    return true;
}

bool MidiPlayFromStart() {
    if (!piece || Mix_PlayMusic(piece, 0) != 0) return false;
    started = true;
    startedAt = Clock::now();
    return true;
}

bool MidiIsOpen() {
    return piece != nullptr;
}

bool MidiIsStopped() {
    if (!piece) return false;
    if (!started || Mix_PlayingMusic() == 0) return true;
    double played = std::chrono::duration<double>(Clock::now() - startedAt).count();
    return played >= pieceSeconds;
}

void MidiStop() {
    if (!piece) return;
    Mix_HaltMusic();
    started = false;
}

void MidiClose() {
    if (!piece) return;
    Mix_HaltMusic();
    Mix_FreeMusic(piece);
    piece = nullptr;
    started = false;
    AudioDeviceRelease();
}
