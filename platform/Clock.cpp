#include "platform/Clock.h"
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

double TimeScale() {
    static const double scale = [] {
        const char* s = std::getenv("KEYDUEL_TIME_SCALE");
        double v = s ? std::atof(s) : 1.0;
        return v > 0 ? v : 1.0;
    }();
    return scale;
}

namespace {
using steady = std::chrono::steady_clock;
const steady::time_point programStart = steady::now();
// Time of day when the program started, so that the scaled clock runs on from it.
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

namespace {
double runningSeconds() {
    return std::chrono::duration<double>(steady::now() - programStart).count() * TimeScale();
}
double heldAt = -1;   // program time where the clock stands while held; -1 when it runs
double heldTotal = 0; // seconds the clock has been held, kept out of program time
} // namespace

double SteadySeconds() {
    if (heldAt >= 0) return heldAt;
    return runningSeconds() - heldTotal;
}

void HoldClock(bool hold) {
    if (hold && heldAt < 0) {
        heldAt = SteadySeconds();
    } else if (!hold && heldAt >= 0) {
        heldTotal = runningSeconds() - heldAt;
        heldAt = -1;
    }
}

bool ClockHeld() {
    return heldAt >= 0;
}

double TimeOfDay() {
    double t = dayAtStart + SteadySeconds();
    return t - 86400.0 * std::floor(t / 86400.0);
}

int RealMs(int programMs) {
    double ms = programMs / TimeScale();
    return programMs > 0 && ms < 1 ? 1 : int(ms);
}

void SleepMs(int programMs) {
    std::this_thread::sleep_for(std::chrono::microseconds(long(programMs * 1000.0 / TimeScale())));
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
