/*
 * Turns kana text into speech samples and writes the voice files of the fighters and the
 * announcer. Speak works in two passes: it first splits the text into units and turns them into a
 * list of segments with target formants, amplitudes and pitch, then runs through the segments
 * sample by sample, gliding towards each target. The glides and filters carry their state across
 * segment borders, which joins the syllables into one phrase. WriteVoices supplies the text, tone
 * and noise seed for each file.
 */
#include "tools/mkdemo/Speech.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Kana.h"
#include "tools/mkdemo/Personality.h"
#include "tools/mkdemo/Roster.h"
#include "tools/mkdemo/Synth.h"
#include <algorithm>

namespace {

// Centre frequencies in hertz of the three vocal-tract resonances, before the speaker's formant
// factor is applied.
struct Formants {
    double f1, f2, f3;
};

Formants VowelFormants(char v) {
    switch (v) {
    case 'a': return {760, 1220, 2500};
    case 'i': return {300, 2250, 3000};
    case 'u': return {340, 1380, 2400};
    case 'e': return {480, 1880, 2600};
    case 'o': return {500, 860, 2450};
    case 'n': return {260, 1500, 2500}; // nasal murmur
    // A neutral mouth shape for a letter that isn't listed.
    default: return {500, 1500, 2500};
    }
}

// One stretch of sound with steady targets; the synthesiser glides between them.
struct Segment {
    double seconds;
    Formants f;
    // voice and noise are independent: both zero is silence, both above zero is a voiced consonant
    // such as z.
    double voice;   // glottal amplitude
    double noise;   // noise amplitude
    double noiseHz; // centre of the noise band; 0 shapes the noise by the formants
    double pitch;   // factor on the phrase pitch
};

// The segments of one syllable ("ka", "sha", "n", ...).
void Syllable(std::vector<Segment>& out, const KanaUnit& u, double len, double pitch) {
    if (u.kind == KanaUnit::SmallTsu) {
        // The small tsu is a silent gap. The formants are still needed as a glide target, but
        // nothing is heard through them.
        out.push_back({0.07 * len, VowelFormants('a'), 0, 0, 0, pitch});
        return;
    }
    if (u.kind == KanaUnit::Nasal) {
        out.push_back({0.09 * len, VowelFormants('n'), 0.45, 0, 0, pitch});
        return;
    }
    const std::string& r = u.romaji;
    // The last letter is the vowel and the rest is the consonant: "sha" splits into "sh" and 'a',
    // while "a" leaves an empty consonant and gets the vowel segment alone. The romaji must not be
    // empty here.
    char vowel = r.back();
    std::string c = r.substr(0, r.size() - 1);
    Formants v = VowelFormants(vowel);
    // "kya" arrives as "ky": the y is taken off so that "k" matches below, and comes back as a
    // short i before the vowel. A plain "ya" has a one-letter consonant, so it skips this and sets
    // glideY at the end of the chain.
    bool glideY = c.size() > 1 && c.back() == 'y';
    if (glideY) c.pop_back();
    // A stop is two segments: a closure, silent or faintly voiced, then a short noise release
    // around hz. Without the closure the release would blur into the preceding vowel.
    auto burst = [&](double hz, bool voiced) {
        out.push_back({0.035 * len, v, voiced ? 0.12 : 0, 0, 0, pitch});
        out.push_back({0.018 * len, v, voiced ? 0.3 : 0, 0.8, hz, pitch});
    };
    // A fricative is one stretch of noise; hz 0, used for h, shapes it by the vowel's own
    // formants.
    auto fric = [&](double hz, double sec, bool voiced) {
        out.push_back({sec * len, v, voiced ? 0.35 : 0, 0.55, hz, pitch});
    };
    if (c == "k")
        burst(1900, false);
    else if (c == "g")
        burst(1700, true);
    else if (c == "t")
        burst(4200, false);
    else if (c == "d")
        burst(3800, true);
    else if (c == "p")
        burst(900, false);
    else if (c == "b")
        burst(800, true);
    else if (c == "s")
        fric(5600, 0.075, false);
    else if (c == "z")
        fric(5200, 0.06, true);
    else if (c == "sh")
        fric(3200, 0.08, false);
    else if (c == "j")
        burst(3000, true), fric(3000, 0.03, true);
    else if (c == "ch")
        burst(4000, false), fric(3200, 0.04, false);
    else if (c == "ts")
        burst(4200, false), fric(5600, 0.04, false);
    else if (c == "h")
        fric(0, 0.06, false);
    else if (c == "f")
        fric(1600, 0.06, false);
    else if (c == "m")
        out.push_back({0.05 * len, {250, 1100, 2300}, 0.45, 0, 0, pitch});
    else if (c == "n")
        out.push_back({0.05 * len, {250, 1700, 2500}, 0.45, 0, 0, pitch});
    else if (c == "r")
        out.push_back({0.022 * len, {340, v.f2, 1800}, 0.6, 0, 0, pitch});
    else if (c == "w" || c == "v")
        out.push_back({0.035 * len, VowelFormants('u'), 0.7, 0, 0, pitch});
    else if (c == "y")
        glideY = true;
    if (glideY) out.push_back({0.035 * len, VowelFormants('i'), 0.8, 0, 0, pitch});
    // The vowel comes last, so a following long mark finds it at the back of the list. At normal
    // speed "kya" lasts 0.035 + 0.018 + 0.035 + 0.1 = 0.188 s.
    out.push_back({0.1 * len, v, 1.0, 0, 0, pitch});
}

// Rosenberg glottal pulse over one period (phase 0..1).
double Glottal(double ph) {
    // Opens smoothly from 0 to 1 at phase 0.4, falls back to 0 at 0.56 and stays closed for the
    // rest. The pieces meet without a jump, so the only sharp corner is the closing, which excites
    // the resonances.
    if (ph < 0.4) return 0.5 * (1 - std::cos(kPi * ph / 0.4));
    if (ph < 0.56) return std::cos(kPi * (ph - 0.4) / 0.32);
    return 0;
}

} // namespace

Samples Speak(const std::string& kana, const VoiceTone& tone, uint64_t seed) {
    std::vector<KanaUnit> units = SplitKana(kana);
    // Stretches the segment lengths: speed 0.8 gives 1.25, a quarter longer.
    const double len = 1.0 / tone.speed;
    // Phrase melody: a gentle fall, lifted at an exclamation and at a question.
    bool exclaim = kana.find("！") != std::string::npos,
         question = kana.find("？") != std::string::npos;
    size_t syllables = 0;
    for (const auto& u : units) syllables += u.kind != KanaUnit::Mark;
    std::vector<Segment> segs;
    size_t k = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const KanaUnit& u = units[i];
        // Position in the phrase from 0 to 1. A phrase of one syllable counts as its middle, which
        // also avoids a division by zero.
        double t = syllables > 1 ? double(k) / double(syllables - 1) : 0.5;
        // Three plain syllables get the factors 1.08, 0.97 and 0.86. An exclamation adds a hump
        // that peaks near t = 0.38 and is gone by 0.77; a question adds up to 0.12 at the very
        // end.
        double pitch = tone.robot ? 1.0 : 1.08 - 0.22 * t;
        if (exclaim && !tone.robot) pitch += 0.18 * std::sin(kPi * std::min(1.0, t * 1.3));
        if (question && t > 0.7) pitch += 0.4 * (t - 0.7);
        switch (u.kind) {
        case KanaUnit::Mark:
            // Marks that pause become silence. Others, such as the exclamation mark, add no time
            // and act only through the melody.
            if (u.romaji == "、" || u.romaji == "…" || u.romaji == "。" || u.romaji == " " ||
                u.romaji == "　")
                segs.push_back(
                    {(u.romaji == "…" ? 0.12 : 0.09) * len, VowelFormants('a'), 0, 0, 0, pitch});
            break;
        case KanaUnit::Long:
            // A long mark repeats the last segment with its own length and pitch, which holds the
            // vowel. At the start of a phrase there is nothing to hold, so it is dropped.
            if (!segs.empty()) {
                Segment s = segs.back();
                s.seconds = 0.09 * len;
                s.pitch = pitch;
                segs.push_back(s);
            }
            break;
        default:
            Syllable(segs, u, len, pitch);
            ++k;
            break;
        }
    }
    // The closing silence gives the amplitudes time to fade out. It also guarantees at least one
    // segment, which the front() calls below rely on, even for empty text.
    segs.push_back({0.06, VowelFormants('a'), 0, 0, 0, segs.empty() ? 1.0 : segs.back().pitch});

    Samples out;
    Noise noise(seed);
    Formant r1, r2, r3;
    Resonator nz, hr;
    Osc vib;
    Formants cur = segs.front().f;
    double voiceAmp = 0, noiseAmp = 0, ph = 0, prevGlottal = 0, pitchNow = segs.front().pitch;
    // One-pole smoothing factors: after 12 ms the formants have covered about 63 % of the way to
    // their target, the amplitudes after 6 ms. Consonants last only tens of milliseconds, so a
    // much slower glide would swallow them.
    const double glide = 1 - std::exp(-1.0 / (0.012 * kSampleRate));
    const double ampGlide = 1 - std::exp(-1.0 / (0.006 * kSampleRate));
    for (const Segment& s : segs) {
        size_t n = SamplesFor(s.seconds);
        for (size_t i = 0; i < n; ++i) {
            cur.f1 += (s.f.f1 * tone.formant - cur.f1) * glide;
            cur.f2 += (s.f.f2 * tone.formant - cur.f2) * glide;
            cur.f3 += (s.f.f3 * tone.formant - cur.f3) * glide;
            voiceAmp += (s.voice - voiceAmp) * ampGlide;
            noiseAmp += (s.noise - noiseAmp) * ampGlide;
            pitchNow += (s.pitch - pitchNow) * glide * 0.5;
            double f0 = tone.pitch * pitchNow * (tone.robot ? 1.0 : 1 + 0.012 * vib.Sine(5.5));
            // Accumulating the phase, rather than computing it from the time, keeps the pulse
            // continuous while the pitch changes.
            ph += f0 / kSampleRate;
            ph -= std::floor(ph);
            double g = tone.robot ? (ph < 0.5 ? 1.0 : -1.0) * 0.3 : Glottal(ph);
            // The filters are driven by the change of the pulse, not its level, which brings out
            // the abrupt closing. For a robot's square wave this leaves one spike at each flip.
            double source = (g - prevGlottal) * 20 * voiceAmp;
            prevGlottal = g;
            double breath = noise.Step();
            source += breath * 0.02 * voiceAmp;
            double v = r3.Step(r2.Step(r1.Step(source, cur.f1, 90), cur.f2, 110), cur.f3, 160);
            // The noise band switches at once with the segment while noiseAmp still glides, so the
            // tail of a consonant passes through the other resonator, near the second formant.
            double hiss = s.noiseHz > 0 ? nz.Step(breath, s.noiseHz, s.noiseHz * 0.45) * 6
                                        : hr.Step(breath, cur.f2, 400) * 5;
            out.push_back(float(v + hiss * noiseAmp * 0.5));
        }
    }
    LowPass lp;
    // Filters the whole phrase in one go, then levels it, so the level is set on the final
    // waveform.
    for (float& x : out) x = float(lp.Step(x, 6500));
    Finish(out, 0.75f);
    return out;
}

void WriteVoices(DemoWriter& out, const std::string& folder) {
    for (const Character& c : Roster()) {
        VoiceTone tone{c.voicePitch, c.voiceFormant, 1.0, c.look.robot};
        const Speech& speech = SpeechOf(c.personality);
        for (int v = 0; v < kVoiceCount; ++v)
            out.Bytes(folder + "/CH" + ZeroPad(c.no, 2) + ZeroPad(v, 2) + ".WAV",
                      EncodeWav(Speak(speech.voice[size_t(v)], tone, uint64_t(c.no * 100 + v))));
    }
    // The announcer: "round", the round number, and "fight".
    const std::pair<int, const char*> calls[] = {{0, "ラウンド"},  {1, "ワン"},   {2, "ツー"},
                                                 {3, "スリー"},    {4, "フォー"}, {5, "ファイナル"},
                                                 {9, "ファイト！"}};
    VoiceTone announcer{118, 0.97, 0.8, false};
    for (const auto& [n, text] : calls)
        out.Bytes(folder + "/NV" + ZeroPad(n, 4) + ".WAV",
                  EncodeWav(Speak(text, announcer, uint64_t(9000 + n))));
}
