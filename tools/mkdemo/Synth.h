// Building blocks for the synthesised sounds: oscillators, envelopes, noise and filters,
// all sample by sample at kSampleRate.
#pragma once
#include "tools/mkdemo/Rng.h"
#include "tools/mkdemo/WavFile.h"
#include <cmath>

constexpr double kPi = 3.14159265358979323846;

// A phase-accumulating oscillator whose frequency may change every sample.
struct Osc {
    double phase = 0;
    double Step(double hz) {
        phase += hz / kSampleRate;
        phase -= std::floor(phase);
        return phase;
    }
    double Sine(double hz) { return std::sin(2 * kPi * Step(hz)); }
    double Square(double hz, double duty = 0.5) { return Step(hz) < duty ? 1.0 : -1.0; }
    double Saw(double hz) { return 2 * Step(hz) - 1; }
    double Triangle(double hz) {
        double p = Step(hz);
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
};

// Attack-decay envelope: rises linearly over `attack` seconds, then falls exponentially
// with time constant `decay`.
inline double Env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// One-pole low-pass filter with a cut-off in hertz.
struct LowPass {
    double y = 0;
    double Step(double x, double hz) {
        double a = 1 - std::exp(-2 * kPi * hz / kSampleRate);
        y += a * (x - y);
        return y;
    }
};

// Two-pole resonator (band-pass) with centre frequency and bandwidth in hertz.
struct Resonator {
    double y1 = 0, y2 = 0;
    double Step(double x, double hz, double bw) {
        double r = std::exp(-kPi * bw / kSampleRate);
        double c = 2 * r * std::cos(2 * kPi * hz / kSampleRate);
        double y = (1 - r) * x + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The same resonance with unity gain at 0 Hz, so that a cascade of them shapes a
// spectrum without losing its low end (the usual vocal-tract model).
struct Formant {
    double y1 = 0, y2 = 0;
    double Step(double x, double hz, double bw) {
        double c = -std::exp(-2 * kPi * bw / kSampleRate);
        double b = 2 * std::exp(-kPi * bw / kSampleRate) * std::cos(2 * kPi * hz / kSampleRate);
        double y = (1 - b - c) * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Uniform white noise in [-1, 1).
struct Noise {
    Rng rng;
    explicit Noise(uint64_t seed) : rng(seed) {}
    double Step() { return 2 * rng.Real() - 1; }
};

inline size_t SamplesFor(double seconds) {
    return size_t(seconds * kSampleRate);
}

// Adds `src` into `dst` starting at `at` seconds, growing `dst` when needed.
void MixInto(Samples& dst, const Samples& src, double at, double gain = 1.0);
