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
// a jump back to the buffer's first sample. The synthesis runs a little ahead of playback,
// a small step at a time, so that a change of piece costs no burst of work; the buffer is
// made of large blocks that are taken from the system as the synthesis reaches them and
// given back when the piece goes. The synthesiser and its soundfont live for the whole run.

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
constexpr int RENDER_BLOCK = 4096; // frames synthesised in one step
// The synthesis works at most this share of a core, unless playback is about to catch up
// with it: within this lead of what has been heard it works at full speed.
constexpr double RENDER_SHARE = 0.04;
constexpr double LEAD_SECONDS = 0.25;
// Work saved up while the synthesis was kept from running is not spent later in a burst.
constexpr double MOST_CREDIT_SECONDS = 0.01;
// Frames in one block of a buffer: a megabyte of stereo samples, so that each block is
// memory of its own from the system (see AppInit), faulted in as it is written.
constexpr size_t BLOCK_FRAMES = size_t(1) << 18;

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
    size_t pieceFrames = 0; // the piece's own length
    size_t capacity = 0;    // frames of room: the piece and its tail
    // The buffer's blocks, each made by the synthesis thread before `ready` passes into it.
    std::vector<std::unique_ptr<int16_t[]>> blocks;
    std::atomic<size_t> ready{0};  // frames synthesised so far
    std::atomic<size_t> heard{0};  // frames played so far (the synthesis keeps ahead of it)
    std::atomic<bool> done{false}; // synthesis finished (ready is final)
    std::atomic<bool> cancel{false};
    // Stopped or closed by the program: only what playback would need next is synthesised.
    std::atomic<bool> idle{false};
    std::atomic<size_t> bytesHeld{0}; // of the blocks made so far
    int16_t* frame(size_t at) const {
        return blocks[at / BLOCK_FRAMES].get() + 2 * (at % BLOCK_FRAMES);
    }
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
    int prepareRate = 0;          // asked to make the synthesiser at this rate ahead of any piece
    std::string firstFont;        // the soundfont the preparation loads
    std::atomic<int> rendered{0}; // pieces synthesised whole since the start (for tests)
    std::atomic<bool> fontLoaded{false}; // the soundfont has been loaded (for tests)
    std::shared_ptr<Rendering> current;  // the piece being synthesised now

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

    void ensureFont(const std::string& font) {
        if (!synth || fontTried) return;
        fontTried = true;
        // A soundfont that cannot be read leaves the system's one.
        if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED)
            fluid_synth_sfload(synth, DEFAULT_SOUNDFONT, 1);
        fontLoaded = true;
    }

    void render(Rendering& r) {
        ensureSynth(r.rate);
        if (!synth) return;
        ensureFont(firstFont.empty() ? soundfont() : firstFont);
        fluid_synth_system_reset(synth);
        fluid_player_t* player = new_fluid_player(synth);
        if (!player) return;
        if (fluid_player_add_mem(player, r.bytes.data(), r.bytes.size()) == FLUID_OK &&
            fluid_player_play(player) == FLUID_OK) {
            using clock = std::chrono::steady_clock;
            const size_t capacity = r.capacity;
            const size_t lead = size_t(LEAD_SECONDS * r.rate);
            const clock::time_point start = clock::now();
            double busy = 0; // seconds spent synthesising this piece
            size_t at = 0;
            while (at < capacity && !r.cancel.load(std::memory_order_relaxed)) {
                // Silence is not synthesised: at 0 % the synthesis rests until the music
                // is heard again (the piece's clock goes on in the hook).
                if (musicPercent.load(std::memory_order_relaxed) == 0) {
                    std::unique_lock lock(m);
                    wake.wait_for(lock, std::chrono::milliseconds(50),
                                  [&] { return quit || r.cancel.load(); });
                    continue;
                }
                double wall = std::chrono::duration<double>(clock::now() - start).count();
                busy = std::max(busy, RENDER_SHARE * wall - MOST_CREDIT_SECONDS);
                double over = busy / RENDER_SHARE - wall; // seconds to rest to be in share
                const bool idle = r.idle.load(std::memory_order_relaxed);
                if ((over > 0 || idle) && at >= r.heard.load(std::memory_order_relaxed) + lead) {
                    // Ahead of playback: rest until the share allows more, or while stopped.
                    double rest = idle ? 0.05 : std::clamp(over, 0.001, 0.05);
                    std::unique_lock lock(m);
                    wake.wait_for(lock, std::chrono::duration<double>(rest),
                                  [&] { return quit || r.cancel.load(); });
                    continue;
                }
                const clock::time_point t0 = clock::now();
                if (at % BLOCK_FRAMES == 0 && !r.blocks[at / BLOCK_FRAMES]) {
                    r.blocks[at / BLOCK_FRAMES].reset(new int16_t[2 * BLOCK_FRAMES]);
                    r.bytesHeld += 2 * BLOCK_FRAMES * sizeof(int16_t);
                }
                size_t n = std::min<size_t>(
                    {RENDER_BLOCK, capacity - at, BLOCK_FRAMES - at % BLOCK_FRAMES});
                int16_t* out = r.frame(at);
                fluid_synth_write_s16(synth, int(n), out, 0, 2, out, 1, 2);
                at += n;
                r.ready.store(at, std::memory_order_release);
                busy += std::chrono::duration<double>(clock::now() - t0).count();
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
            wake.wait(lock, [&] { return quit || !queue.empty() || prepareRate; });
            if (quit) break;
            if (queue.empty()) {
                int at = prepareRate;
                prepareRate = 0;
                lock.unlock();
                ensureSynth(at);
                ensureFont(firstFont);
                lock.lock();
                continue;
            }
            auto r = current = queue.front();
            queue.pop_front();
            lock.unlock();
            render(*r);
            r->done.store(true, std::memory_order_release);
            if (!r->cancel.load()) ++rendered; // a piece left unfinished is not counted
            lock.lock();
            current.reset();
        }
    }

    // The synthesiser is made and the soundfont loaded in the background; once they are, a
    // preparation for the same rate finds nothing to do.
    void prepare(int wantRate) {
        std::lock_guard lock(m);
        if (firstFont.empty()) firstFont = soundfont();
        if (!thread.joinable()) thread = std::thread([this] { run(); });
        prepareRate = wantRate;
        wake.notify_one();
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
        const int vol = musicPercent.load(std::memory_order_relaxed);
        if (vol == 0) {
            // Muted: the piece's time goes on in silence, without waiting for samples.
            position = std::min(position + frames, piece->pieceFrames);
        } else {
            for (; i < frames && position < ready; ++i, ++position) {
                const int16_t* in = piece->frame(position);
                int l = in[0] * vol / 100, r = in[1] * vol / 100;
                if (deviceChannels == 2) {
                    out[2 * i] = int16_t(l);
                    out[2 * i + 1] = int16_t(r);
                } else {
                    out[i] = int16_t((l + r) / 2);
                }
            }
        }
        piece->heard.store(position, std::memory_order_relaxed);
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
    r->capacity = r->pieceFrames + size_t((TAIL_SECONDS + 1) * rate);
    r->blocks.resize((r->capacity + BLOCK_FRAMES - 1) / BLOCK_FRAMES);
    cache.push_front(r);
    // Older renderings go when the kept ones would be too large, and so does one left before
    // its synthesis finished (it paces itself by its playback, which has gone): one still
    // being synthesised is told to stop.
    size_t total = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        total += (*it)->bytesHeld.load();
        if (it != cache.begin() && (total > MAX_CACHED_BYTES || !(*it)->done)) {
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

void PrepareMusic(int rate) {
    setenv("SDL_SOUNDFONTS", DEFAULT_SOUNDFONT, 0); // the player's choice, or the system's
    synthesis().prepare(rate);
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
        r->idle = false;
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
    piece->idle = false;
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
    if (piece) piece->idle = true;
}

void MidiClose() {
    {
        std::lock_guard lock(playMutex);
        if (!piece) return;
        piece->idle = true;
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

bool MidiSoundfontLoaded() {
    return synthesis().fontLoaded.load();
}
