/*
 * Synthesises the sound effects from code and writes each one as a numbered WAV file. The helpers
 * at the top render one simple voice into a fresh buffer; the effects layer such buffers with
 * MixInto, or run a sample loop of their own where the helpers don't fit. Oscillators, filters and
 * noise keep state from sample to sample, so each layer owns its instances and steps them once per
 * sample. The effects share no state: WriteSoundEffects calls them through a table, levels each
 * result and hands it to the writer.
 */
#include "tools/mkdemo/SoundEffects.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Synth.h"
#include <functional>
#include <utility>

namespace {

// A struck bell: a few inharmonic partials that fade at different speeds.
Samples Bell(double hz, double seconds, double brightness = 1.0) {
    Samples s(SamplesFor(seconds));
    Osc a, b, c;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        // Each partial has its own oscillator because the phase lives in the object; a shared one
        // would advance three times per sample. The higher the partial, the shorter its decay, so
        // the tone grows purer as it rings. brightness scales the two upper partials and leaves
        // the fundamental alone.
        double v = a.Sine(hz) * Env(t, 0.003, seconds * 0.35) +
                   0.45 * brightness * b.Sine(hz * 2.0) * Env(t, 0.002, seconds * 0.18) +
                   0.25 * brightness * c.Sine(hz * 3.01) * Env(t, 0.001, seconds * 0.08);
        s[i] = float(v);
    }
    return s;
}

// A soft square tone with a gentle low-pass, for blips and jingles.
Samples Blip(double hz, double seconds, double decay, double duty = 0.5) {
    Samples s(SamplesFor(seconds));
    Osc o;
    LowPass lp;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        s[i] = float(lp.Step(o.Square(hz, duty), 3500) * Env(t, 0.004, decay));
    }
    return s;
}

// A frequency sweep from `from` to `to` hertz.
Samples Sweep(double from, double to, double seconds, bool square) {
    Samples s(SamplesFor(seconds));
    Osc o;
    LowPass lp;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate, k = t / seconds;
        // Interpolates by ratio, so equal times cover equal musical intervals: from 300 to 900 the
        // halfway pitch is about 520, not 600. Both ends must be above zero.
        double hz = from * std::pow(to / from, k);
        double v = square ? lp.Step(o.Square(hz), 4000) : o.Triangle(hz);
        s[i] = float(v * Env(t, 0.005, seconds * 0.6));
    }
    return s;
}

// Filtered noise whose band moves from `from` to `to` hertz.
Samples NoiseBand(double from, double to, double seconds, double attack, uint64_t seed) {
    Samples s(SamplesFor(seconds));
    Noise n(seed);
    Resonator r;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate, k = t / seconds;
        double hz = from + (to - from) * k;
        // A straight rise to 1 at attack, then a squared fall that reaches 0 at the end. With
        // attack 0.2 and a length of 0.35, t = 0.275 is halfway down and gives 0.25. attack must
        // be shorter than seconds.
        double env = t < attack ? t / attack : std::pow(1 - (t - attack) / (seconds - attack), 2.0);
        s[i] = float(r.Step(n.Step(), hz, hz * 0.5) * env * 4);
    }
    return s;
}

// A low thump: a sine falling in pitch.
Samples Thump(double from, double to, double seconds) {
    Samples s(SamplesFor(seconds));
    Osc o;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        // The pitch falls with a time constant of a quarter of the length, so it has nearly
        // settled by the end: from 220 to 60 it finishes at about 63.
        double hz = to + (from - to) * std::exp(-t / (seconds * 0.25));
        s[i] = float(o.Sine(hz) * Env(t, 0.002, seconds * 0.3));
    }
    return s;
}

Samples Decide() {
    Samples s;
    MixInto(s, Bell(880, 0.35), 0.0, 0.8);
    MixInto(s, Bell(1318.5, 0.45), 0.07, 0.8);
    return s;
}

Samples Change() {
    return Blip(1175, 0.09, 0.03, 0.25);
}

Samples Ready() {
    Samples s = Sweep(520, 1040, 0.16, false);
    MixInto(s, Bell(1568, 0.2, 0.6), 0.1, 0.6);
    return s;
}

Samples Continue() {
    Samples s;
    const double notes[] = {659.3, 523.3, 440.0, 329.6};
    // Notes start 0.22 s apart but last 0.3 s, so neighbours overlap slightly. The last one starts
    // at 0.66 s and is held for 0.7 s to close the phrase.
    for (int i = 0; i < 4; ++i)
        MixInto(s, Blip(notes[i], i == 3 ? 0.7 : 0.3, i == 3 ? 0.3 : 0.12), 0.22 * i);
    return s;
}

Samples KeyClick() {
    Samples s = NoiseBand(3200, 2400, 0.03, 0.001, 5);
    MixInto(s, Blip(2000, 0.02, 0.006), 0, 0.3);
    return s;
}

Samples Miss() {
    Samples s(SamplesFor(0.32));
    Osc a, b;
    LowPass lp;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        // Two squares 7 Hz apart beat against each other, which makes the buzz rough; halving the
        // sum keeps it within -1..1.
        double v = 0.5 * (a.Square(150) + b.Square(157));
        // Full level until 0.26 s, then a straight fade to 0 at 0.32 s (t = 0.29 gives 0.5). The
        // second factor ramps up over the first 5 ms so the square doesn't start with a click.
        s[i] = float(lp.Step(v, 1800) * (t < 0.26 ? 1.0 : (0.32 - t) / 0.06) *
                     std::min(1.0, t / 0.005));
    }
    return s;
}

Samples Clash() {
    Samples s = NoiseBand(2500, 600, 0.35, 0.002, 13);
    MixInto(s, Thump(160, 55, 0.5), 0, 1.2);
    const double ring[] = {523, 1347, 2203};
    for (double hz : ring) MixInto(s, Bell(hz, 0.8, 0.3), 0, 0.35);
    return s;
}

Samples Revival() {
    Samples s;
    const double notes[] = {523.3, 659.3, 784.0, 1046.5, 1318.5, 1568.0};
    for (int i = 0; i < 6; ++i) MixInto(s, Bell(notes[i], 0.5), 0.08 * i, 0.6);
    Samples shimmer(SamplesFor(0.9));
    Osc o, v;
    for (size_t i = 0; i < shimmer.size(); ++i) {
        double t = double(i) / kSampleRate;
        // v is a 7 Hz vibrato that swings the tone between 2033 and 2153 Hz. Its slow attack lets
        // the shimmer swell behind the rising bells.
        shimmer[i] = float(o.Sine(2093 + 60 * v.Sine(7)) * Env(t, 0.3, 0.25) * 0.25);
    }
    MixInto(s, shimmer, 0.1);
    return s;
}

Samples Punch() {
    Samples s = Thump(220, 60, 0.2);
    MixInto(s, NoiseBand(1500, 500, 0.06, 0.001, 21), 0, 0.8);
    return s;
}

Samples Whoosh() {
    return NoiseBand(500, 2200, 0.35, 0.2, 22);
}

Samples Magic() {
    Samples s(SamplesFor(0.75));
    Osc a, b, c, vib;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        // Climbs 1.4 octaves per second, from 660 to about 1367 Hz at the end, with a 20 Hz wobble
        // on top. The three partials use the same hz, so their ratios hold during the climb.
        double hz = 660 * std::pow(2.0, t * 1.4) + 20 * vib.Sine(9);
        double v = a.Sine(hz) + 0.5 * b.Sine(hz * 1.5) + 0.3 * c.Sine(hz * 2.5);
        s[i] = float(v * Env(t, 0.05, 0.25));
    }
    return s;
}

Samples Blast() {
    Samples s(SamplesFor(1.1));
    Noise n(24);
    LowPass lp1, lp2;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        // The cutoff closes from 3200 towards 200 Hz, so the noise opens bright and ends as a
        // rumble. Both filters use it in series for a steeper slope than one gives.
        double cut = 200 + 3000 * std::exp(-t / 0.15);
        s[i] = float(lp2.Step(lp1.Step(n.Step(), cut), cut) * Env(t, 0.004, 0.3) * 3);
    }
    MixInto(s, Thump(120, 40, 0.9), 0, 0.9);
    return s;
}

Samples Slash() {
    Samples s = NoiseBand(6000, 2000, 0.2, 0.03, 25);
    // The ring enters at 0.03 s, just as the noise reaches its peak.
    MixInto(s, Bell(2637, 0.25, 0.2), 0.03, 0.3);
    return s;
}

Samples Jump() {
    return Sweep(300, 900, 0.18, true);
}

} // namespace

void WriteSoundEffects(DemoWriter& out) {
    // The number becomes the file name, 5 giving WAV/SE0005.WAV, and scripts refer to sounds by
    // it; renumbering an entry means changing those scripts too. The stories, for example, use 13.
    const std::pair<int, std::function<Samples()>> table[] = {
        {1, Decide},       {2, Change},         {3, Ready},        {4, Continue},
        {5, KeyClick},     {11, Miss},          {13, Clash},       {15, Revival},
        {kSePunch, Punch}, {kSeWhoosh, Whoosh}, {kSeMagic, Magic}, {kSeBlast, Blast},
        {kSeSlash, Slash}, {kSeJump, Jump},
    };
    for (const auto& [number, make] : table) {
        Samples s = make();
        // The key click gets a lower level than the rest.
        Finish(s, number == 5 ? 0.5f : 0.8f);
        out.Bytes("WAV/SE" + ZeroPad(number, 4) + ".WAV", EncodeWav(s));
    }
}
