#include "platform/Clock.h"
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace {
using steady = std::chrono::steady_clock;

// The speed the process was started with.
double envScale() {
    static const double scale = [] {
        const char* s = std::getenv("KEYDUEL_TIME_SCALE");
        double v = s ? std::atof(s) : 1.0;
        return v > 0 ? v : 1.0;
    }();
    return scale;
}

// The clock reads `base` at the real instant `realBase` and runs on from it at `scale`
// (or stands still when `manual`). Tests change it from their thread while the sound
// threads may read it, so every access holds the lock.
struct ClockState {
    std::mutex lock;
    steady::time_point realBase = steady::now();
    double base = 0;
    double scale = envScale();
    bool manual = false;
};
ClockState& clockState() {
    static ClockState c;
    return c;
}

double readLocked(ClockState& c) {
    if (c.manual) return c.base;
    return c.base + std::chrono::duration<double>(steady::now() - c.realBase).count() * c.scale;
}

// Continues the clock from its present reading at a new speed.
void rebase(ClockState& c, double scale, bool manual) {
    c.base = readLocked(c);
    c.realBase = steady::now();
    c.scale = scale > 0 ? scale : 1.0;
    c.manual = manual;
}

// Time of day when the program started, so that the clock runs on from it.
const double dayAtStart = [] {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double frac = std::chrono::duration<double>(now.time_since_epoch()).count();
    frac -= std::floor(frac);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}();
} // namespace

double TimeScale() {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    return c.scale;
}

double SteadySeconds() {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    return readLocked(c);
}

double TimeOfDay() {
    double t = dayAtStart + SteadySeconds();
    return t - 86400.0 * std::floor(t / 86400.0);
}

double RealSecondsToBlock(double clockSeconds) {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.manual || !(clockSeconds > 0)) return 0;
    return clockSeconds / c.scale;
}

int RealMs(int programMs) {
    if (IsManualClock()) return 0;
    double ms = RealSecondsToBlock(programMs / 1000.0) * 1000.0;
    return programMs > 0 && ms < 1 ? 1 : int(ms);
}

void SleepMs(int programMs) {
    if (programMs <= 0) return;
    ClockState& c = clockState();
    {
        std::lock_guard<std::mutex> g(c.lock);
        if (c.manual) {
            c.base += programMs / 1000.0;
            return;
        }
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(long(RealSecondsToBlock(programMs / 1000.0) * 1e6)));
}

void SetTimeScale(double scale) {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    rebase(c, scale, false);
}

void SetManualClock() {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    rebase(c, c.scale, true);
}

bool IsManualClock() {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    return c.manual;
}

void AdvanceClock(double seconds) {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.manual && seconds > 0) c.base += seconds;
}

void ResetClock() {
    ClockState& c = clockState();
    std::lock_guard<std::mutex> g(c.lock);
    rebase(c, envScale(), false);
}

namespace {
// The runtime's linear congruential generator: 24-bit state.
uint32_t rndState = 0x50000;
} // namespace

double Rnd() {
    rndState = (rndState * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return double(rndState) / 16777216.0;
}

void Randomize(double seed) {
    // The state depends on the seed alone, taken in single precision as the runtime takes it,
    // so the same seed always repeats the sequence. Its bits go through a full-avalanche
    // integer hash first: seeds one second apart must start the generator in unrelated
    // states, or their first draws come out nearly equal.
    float f = float(seed);
    uint32_t single;
    static_assert(sizeof single == sizeof f);
    std::memcpy(&single, &f, sizeof single);
    uint64_t bits = single;
    bits ^= bits >> 30;
    bits *= 0xBF58476D1CE4E5B9ull;
    bits ^= bits >> 27;
    bits *= 0x94D049BB133111EBull;
    bits ^= bits >> 31;
    rndState = uint32_t(bits ^ (bits >> 24)) & 0xFFFFFFu;
}
