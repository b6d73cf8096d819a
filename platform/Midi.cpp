#include "platform/Midi.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "platform/WaveMix.h"
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fluidsynth.h>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Each piece is synthesised once, in the background, into a buffer of 16-bit samples at the
// device's rate; playing it is then a copy into the mixer's music stream, and a restart is
// a jump back to the buffer's first sample. The synthesiser and its soundfont live for the
// whole run. Playback starts at once and follows the synthesis, which runs far ahead of it.

namespace {
constexpr int MUSIC_RATE = 44100;
// The system's General MIDI instruments, unless the player named others in SDL_SOUNDFONTS.
constexpr const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/default-GM.sf2";
// The notes still sounding when a piece ends die away in this much more.
constexpr double TAIL_SECONDS = 2.0;
// Rendered pieces kept for a later return (about 10 MB a minute of music): the one playing
// and a short one before it, within the title's memory goal.
constexpr size_t MAX_CACHED_BYTES = 8u << 20;
// The longest piece played: a longer one (or a file whose tempo claims hours) is played for
// this long, then restarts, so its buffer stays bounded (about 53 MB at 44.1 kHz stereo).
constexpr double MAX_PIECE_SECONDS = 300.0;
constexpr int RENDER_BLOCK = 1024; // frames synthesised in one step

// The music's volume in percent (see SetMusicVolume); read by the hook and the synthesis.
std::atomic<int> musicPercent{100};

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
// bytes are not one. The piece counts as playing for exactly this long: its last notes may
// ring on, but the piece itself has ended. A track whose length runs past the end of the
// file is read as far as the file goes; cutTrack, when given, gets the first such track
// (from 1), 0 when there is none.
double PieceLength(const std::string& bytes, int* cutTrack = nullptr) {
    if (cutTrack) *cutTrack = 0;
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
        if (cutTrack && *cutTrack == 0 && r.at + len > bytes.size()) *cutTrack = int(t);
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

// One piece as synthesised: stereo frames, filled from the front by the synthesis thread.
struct Rendering {
    std::string key;   // file, size and time of change
    std::string bytes; // the MIDI file
    int rate = MUSIC_RATE;
    size_t pieceFrames = 0;        // the piece's own length
    std::vector<int16_t> samples;  // room for the piece and its tail
    std::atomic<size_t> ready{0};  // frames synthesised so far
    std::atomic<bool> done{false}; // synthesis finished (ready is final)
    std::atomic<bool> cancel{false};
};

// ---- the synthesis thread: one synthesiser with the soundfont loaded once

struct Synthesis {
    std::thread thread;
    std::mutex m;
    std::condition_variable wake;
    std::list<std::shared_ptr<Rendering>> queue;
    bool quit = false;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int rate = 0;
    bool fontTried = false;
    std::atomic<int> rendered{0};       // pieces synthesised since the start (for tests)
    std::shared_ptr<Rendering> current; // the piece being synthesised now

    void ensureSynth(int wantRate) {
        if (synth && rate == wantRate) return;
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", double(wantRate));
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        // The player follows the samples written, not the wall clock: it renders at full speed.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setnum(settings, "synth.gain", 0.6);
        // Only the instruments the pieces use are read from the soundfont and kept.
        fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        synth = new_fluid_synth(settings);
        rate = wantRate;
        fontTried = false;
    }

    static std::string soundfont() {
        // SDL_SOUNDFONTS may name several files, separated by ';' or ':'.
        if (const char* list = std::getenv("SDL_SOUNDFONTS")) {
            std::string all = list, one;
            for (size_t i = 0; i <= all.size(); ++i) {
                if (i == all.size() || all[i] == ';' || all[i] == ':') {
                    struct stat st {};
                    if (!one.empty() && stat(one.c_str(), &st) == 0) return one;
                    one.clear();
                } else {
                    one += all[i];
                }
            }
        }
        return DEFAULT_SOUNDFONT;
    }

    void render(Rendering& r) {
        ensureSynth(r.rate);
        if (!synth) return;
        if (!fontTried) {
            fontTried = true;
            // A soundfont that cannot be read leaves the system's one.
            if (fluid_synth_sfload(synth, soundfont().c_str(), 1) == FLUID_FAILED)
                fluid_synth_sfload(synth, DEFAULT_SOUNDFONT, 1);
        }
        fluid_synth_system_reset(synth);
        fluid_player_t* player = new_fluid_player(synth);
        if (!player) return;
        if (fluid_player_add_mem(player, r.bytes.data(), r.bytes.size()) == FLUID_OK &&
            fluid_player_play(player) == FLUID_OK) {
            const size_t capacity = r.samples.size() / 2;
            size_t at = 0;
            while (at < capacity && !r.cancel.load(std::memory_order_relaxed)) {
                // Silence is not synthesised: at 0 % the synthesis rests until the music
                // is heard again (the piece's clock goes on in the hook).
                if (musicPercent.load(std::memory_order_relaxed) == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                size_t n = std::min<size_t>(RENDER_BLOCK, capacity - at);
                int16_t* out = r.samples.data() + 2 * at;
                fluid_synth_write_s16(synth, int(n), out, 0, 2, out, 1, 2);
                at += n;
                r.ready.store(at, std::memory_order_release);
                // Past the piece's end only the dying notes are left to render.
                if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING &&
                    at >= r.pieceFrames + size_t(TAIL_SECONDS * r.rate))
                    break;
            }
            fluid_player_stop(player);
        }
        delete_fluid_player(player);
        fluid_synth_all_sounds_off(synth, -1);
    }

    void run() {
        std::unique_lock lock(m);
        for (;;) {
            wake.wait(lock, [&] { return quit || !queue.empty(); });
            if (quit) break;
            auto r = current = queue.front();
            queue.pop_front();
            lock.unlock();
            render(*r);
            r->done.store(true, std::memory_order_release);
            ++rendered;
            lock.lock();
            current.reset();
        }
    }

    void submit(std::shared_ptr<Rendering> r) {
        std::lock_guard lock(m);
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        queue.push_back(std::move(r));
        wake.notify_one();
    }

    ~Synthesis() {
        {
            std::lock_guard lock(m);
            quit = true;
            for (auto& r : queue) r->cancel = true;
            if (current) current->cancel = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

Synthesis& synthesis() {
    static Synthesis s;
    return s;
}

// ---- playback: the mixer's music hook copies from the open piece's buffer

std::mutex playMutex;             // held by the hook while it copies, and when the piece changes
std::shared_ptr<Rendering> piece; // the open piece
size_t position = 0;              // frames played of the open piece
bool playing = false;             // played and not stopped since
std::atomic<bool> ended{false};   // the piece's own length has been played
int deviceChannels = 2;

std::list<std::shared_ptr<Rendering>> cache; // most recently used first

void musicHook(void*, Uint8* stream, int len) {
    std::lock_guard lock(playMutex);
    auto* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = size_t(len) / (2 * size_t(deviceChannels));
    size_t i = 0;
    if (playing && piece) {
        size_t ready = piece->ready.load(std::memory_order_acquire);
        bool done = piece->done.load(std::memory_order_acquire);
        const int16_t* in = piece->samples.data();
        const int vol = musicPercent.load(std::memory_order_relaxed);
        if (vol == 0) {
            // Muted: the piece's time goes on in silence, without waiting for samples.
            position = std::min(position + frames, piece->pieceFrames);
        } else {
            for (; i < frames && position < ready; ++i, ++position) {
                int l = in[2 * position] * vol / 100, r = in[2 * position + 1] * vol / 100;
                if (deviceChannels == 2) {
                    out[2 * i] = int16_t(l);
                    out[2 * i + 1] = int16_t(r);
                } else {
                    out[i] = int16_t((l + r) / 2);
                }
            }
        }
        // A piece whose synthesis stopped short has ended where its samples end.
        if (position >= piece->pieceFrames || (done && position >= ready)) ended = true;
    }
    std::fill(out + i * size_t(deviceChannels), out + frames * size_t(deviceChannels), int16_t(0));
}

std::string fileKey(const std::string& host) {
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) return "";
    return host + "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The rendering of a file: from the cache, or queued for synthesis now.
std::shared_ptr<Rendering> renderingOf(const std::string& host, const std::string& bytes,
                                       double seconds, int rate) {
    std::string key = fileKey(host) + "|" + std::to_string(rate);
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if ((*it)->key == key && !(*it)->cancel) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    auto r = std::make_shared<Rendering>();
    r->key = key;
    r->bytes = bytes;
    r->rate = rate;
    r->pieceFrames = size_t(std::min(seconds, MAX_PIECE_SECONDS) * rate + 0.5);
    r->samples.assign(2 * (r->pieceFrames + size_t((TAIL_SECONDS + 1) * rate)), 0);
    cache.push_front(r);
    // Older renderings go when the kept ones would be too large; one still being
    // synthesised is told to stop.
    size_t total = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        total += (*it)->samples.size() * sizeof(int16_t);
        if (it != cache.begin() && total > MAX_CACHED_BYTES) {
            (*it)->cancel = true;
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
    synthesis().submit(r);
    return r;
}
} // namespace

double MidiFileSeconds(const std::string& winPath, int* cutTrack) {
    double length = -1;
    if (cutTrack) *cutTrack = 0;
    Try([&] { length = PieceLength(ReadFileBytes(winPath), cutTrack); });
    return length;
}

bool MidiOpen(const std::string& winPath) {
    MidiClose();
    setenv("SDL_SOUNDFONTS", DEFAULT_SOUNDFONT, 0); // the player's choice, or the system's
    std::string bytes;
    Try([&] { bytes = ReadFileBytes(winPath); });
    double length = PieceLength(bytes);
    if (length < 0) return false; // missing, or not a standard MIDI file
    if (!AudioDeviceAcquire(MUSIC_RATE, 2)) return false;
    int rate = MUSIC_RATE, channels = 2;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) rate = MUSIC_RATE;
    auto r = renderingOf(HostPath(winPath), bytes, length, rate);
    {
        std::lock_guard lock(playMutex);
        deviceChannels = channels == 1 ? 1 : 2;
        piece = r;
        position = 0;
        playing = false;
        ended = false;
    }
    Mix_HookMusic(musicHook, nullptr);
    return true;
}

bool MidiPlayFromStart() {
    std::lock_guard lock(playMutex);
    if (!piece) return false;
    position = 0;
    playing = true;
    ended = false;
    return true;
}

bool MidiIsOpen() {
    std::lock_guard lock(playMutex);
    return piece != nullptr;
}

bool MidiIsStopped() {
    std::lock_guard lock(playMutex);
    if (!piece) return false;
    return !playing || ended;
}

void MidiStop() {
    std::lock_guard lock(playMutex);
    playing = false;
}

void MidiClose() {
    {
        std::lock_guard lock(playMutex);
        if (!piece) return;
        piece.reset();
        playing = false;
        ended = false;
    }
    Mix_HookMusic(nullptr, nullptr);
    AudioDeviceRelease();
}

// The mixer's music volume is recorded for the mixer, but a hooked stream is mixed as it
// is written, so the hook applies the same level to the samples it copies.
void SetMusicVolume(int percent) {
    musicPercent = std::clamp(percent, 0, 100);
    Mix_VolumeMusic((musicPercent * MIX_MAX_VOLUME + 50) / 100);
}

int MusicVolume() {
    return musicPercent.load();
}

bool MidiRenderFinished() {
    std::lock_guard lock(playMutex);
    return piece && piece->done.load(std::memory_order_acquire);
}

int MidiPiecesRendered() {
    return synthesis().rendered.load();
}
