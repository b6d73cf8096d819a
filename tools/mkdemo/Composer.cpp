/*
 * Composes a piece of music from a SongPlan and returns it as MIDI data. Compose draws two chord
 * progressions, writes an eight-bar melody over each, and derives a closing version of the first
 * that leads back to the start. It then lays these sections end to end, adding accompaniment,
 * bass, drums and an optional pad bar by bar. Melodies and chords are held as scale degrees until
 * Key turns them into MIDI keys, and Tick turns positions in sixteenths into ticks. Melody, Bass
 * and Drums draw from one shared generator, so the order of the calls is part of the result.
 */
#include "tools/mkdemo/Composer.h"
#include "tools/mkdemo/MidiFile.h"
#include "tools/mkdemo/Rng.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr int kTpq = 480;
constexpr int kStep = kTpq / 4; // one sixteenth
constexpr int kBar = kTpq * 4;
constexpr int kRest = INT_MIN;

// Semitones above the tonic for each degree; the minor is the natural one.
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Four-bar progressions as scale degrees (0 = tonic).
const std::vector<std::vector<int>> kMajorA = {
    {0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 0}, {0, 3, 5, 4}, {5, 3, 0, 4}};
const std::vector<std::vector<int>> kMajorB = {
    {3, 4, 2, 5}, {5, 3, 4, 0}, {1, 4, 0, 5}, {3, 0, 3, 4}};
const std::vector<std::vector<int>> kMinorA = {
    {0, 5, 6, 0}, {0, 3, 4, 0}, {0, 6, 5, 4}, {0, 5, 2, 6}};
const std::vector<std::vector<int>> kMinorB = {
    {5, 6, 0, 0}, {5, 2, 3, 4}, {3, 6, 2, 5}, {3, 4, 5, 6}};

// Bar rhythms in sixteenths; the first list also offers sixteenth notes, the second is
// for fast tunes, the third closes a phrase.
const std::vector<std::vector<int>> kRhythmBusy = {{2, 2, 2, 2, 4, 4}, {4, 2, 2, 2, 2, 4},
                                                   {2, 2, 4, 2, 2, 4}, {3, 3, 2, 4, 4},
                                                   {1, 1, 2, 4, 4, 4}, {2, 1, 1, 4, 4, 4}};
// Each bar in these lists adds up to 16. Melody takes its positions from the lengths without
// checking them, so a new rhythm must keep to this.
const std::vector<std::vector<int>> kRhythmPlain = {
    {4, 4, 4, 4}, {4, 2, 2, 4, 4}, {2, 2, 4, 4, 4}, {6, 2, 4, 4},
    {4, 4, 8},    {6, 2, 6, 2},    {2, 4, 2, 4, 4}, {4, 4, 2, 2, 4}};
const std::vector<std::vector<int>> kRhythmEnd = {{4, 4, 8}, {8, 8}, {4, 12}, {6, 2, 8}, {16}};

// Positions count from the start of an eight-bar section; Compose adds the section's offset, so
// one melody can be played in several places.
struct Note {
    int start; // sixteenths from the start of the piece
    int len;
    int degree; // scale degree, 0 = tonic of the melody octave; kRest for silence
    int vel;
};

// Holds the state of one piece. `plan` is a reference and must outlive the composer. A second
// Compose on the same object would carry on with the generator where the first stopped.
struct Composer {
    const SongPlan& plan;
    Rng rng;
    const int* scale;
    int bars;
    std::vector<int> chordOfBar;

    explicit Composer(const SongPlan& s) : plan(s), rng(s.seed), scale(s.minor ? kMinor : kMajor) {
        bars = SongBars(s);
    }

    // Rounds the octave down for negative degrees too, so that `idx` stays 0 to 6. Degree 7 is
    // base + 12; degree -1 gives octave -1 and idx 6, in major base - 1.
    int Key(int degree, int base) const {
        int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        int idx = degree - oct * 7;
        return base + 12 * oct + scale[idx];
    }
    // The five-note scales leave out degrees 3 and 6 in major, 1 and 5 in minor. The double modulo
    // brings negative degrees into 0 to 6.
    bool Allowed(int degree) const {
        if (!plan.pentatonic) return true;
        int d = ((degree % 7) + 7) % 7;
        return plan.minor ? (d == 0 || d == 2 || d == 3 || d == 4 || d == 6)
                          : (d == 0 || d == 1 || d == 2 || d == 4 || d == 5);
    }
    // A triad takes every other degree from its root: chord 4 holds 4, 6 and 1.
    bool ChordTone(int degree, int chord) const {
        int d = ((degree - chord) % 7 + 7) % 7;
        return d == 0 || d == 2 || d == 4;
    }
    bool Swung() const { return plan.groove == Groove::Shuffle || plan.groove == Groove::Swing; }
    // Ticks of a sixteenth position, with the off-beat eighths pushed late in swung grooves.
    uint32_t Tick(int pos16) const {
        // A swung beat has its sixteenths at 0, 120, 320 and 400 ticks, so the off-beat eighth
        // falls on the last third of the beat. The positions still rise, which keeps lengths taken
        // as differences positive.
        uint32_t t = uint32_t(pos16) * kStep;
        if (Swung() && pos16 % 4 == 2) t += kStep * 2 / 3;
        if (Swung() && pos16 % 4 == 3) t += kStep / 3;
        return t;
    }

    // Section plan: A first and last, B between, repeated A's in longer pieces.
    std::vector<char> Plan() const {
        // Relies on SongBars giving a multiple of 8 and at least 16. Four sections come out as A B
        // A A, five as A B A B A.
        int n = bars / 8;
        std::vector<char> p(size_t(n), 'A');
        for (int i = 1; i < n - 1; ++i) p[size_t(i)] = (i % 2 == 1) ? 'B' : 'A';
        if (n == 2) p[1] = 'B';
        return p;
    }

    // Melody of one eight-bar section over its chords (8 entries).
    std::vector<Note> Melody(const std::vector<int>& chords, int& last) {
        const auto& pool =
            plan.bpm >= 138 ? kRhythmPlain : (rng.Chance(0.5) ? kRhythmBusy : kRhythmPlain);
        std::vector<int> r1 = rng.Pick(pool), r2 = rng.Pick(kRhythmPlain),
                         rEnd = rng.Pick(kRhythmEnd);
        std::vector<std::vector<int>> rhythm = {r1, r2, r1, rEnd, r1, r2, r1, rng.Pick(kRhythmEnd)};
        std::vector<Note> out;
        // A known seed and starting note let bar 4 return to this point. The replay is exact
        // because bars 4 and 5 also have the rhythms and chords of bars 0 and 1; changing either
        // would break the repeat.
        const uint64_t phraseSeed = rng.Next();
        const int phraseStart = last;
        rng = Rng(phraseSeed);
        for (int bar = 0; bar < 8; ++bar) {
            // The second phrase starts like the first: replay the same choices for its
            // first two bars so that the motif is heard again, then let it go its own way.
            if (bar == 4) rng = Rng(phraseSeed), last = phraseStart;
            // Bar 6 again has the rhythm and chord of bar 2; two discarded draws shift the random
            // sequence so that it can differ.
            if (bar == 6) rng.Next(), rng.Next();
            int pos = 0;
            const bool closing = bar == 3 || bar == 7;
            for (size_t i = 0; i < rhythm[size_t(bar)].size(); ++i) {
                int len = rhythm[size_t(bar)][i];
                bool strong = pos % 8 == 0;
                bool lastOfPhrase = closing && i + 1 == rhythm[size_t(bar)].size();
                int chord = chords[size_t(bar)];
                int target;
                if (lastOfPhrase) {
                    // The first phrase looks for the chord's third or root, the second for the
                    // root alone.
                    target = NearestChordTone(last, chord, true, bar == 7 ? 0 : 2);
                } else if (strong) {
                    target = NearestChordTone(last + rng.Int(-2, 2), chord, false, 0);
                } else {
                    int dir = bar % 4 < 2 ? 1 : -1;
                    if (rng.Chance(0.35)) dir = -dir;
                    int step = rng.Chance(0.75) ? 1 : 2;
                    target = rng.Chance(0.1) ? last : last + dir * step;
                }
                target = std::clamp(target, 0, 11);
                while (!Allowed(target)) target += (target < last ? 1 : -1);
                target = std::clamp(target, 0, 11);
                bool rest = !strong && !lastOfPhrase && rng.Chance(0.08);
                out.push_back({bar * 16 + pos, len, rest ? kRest : target,
                               strong ? 100 : 86 + rng.Int(-6, 4)});
                // A rest leaves `last` alone, so the next note carries on from the last one heard.
                if (!rest) last = target;
                pos += len;
            }
        }
        return out;
    }

    // The chord tone closest to `from`; `rootOnly` prefers the root (or the third when
    // `prefer` is 2) for phrase endings.
    int NearestChordTone(int from, int chord, bool rootOnly, int prefer) const {
        // With no match `from` comes back unchanged: in a pentatonic major tune a closing chord 3
        // has its root, degree 3, left out of the scale.
        int best = from, bestDist = 99;
        for (int d = 0; d <= 11; ++d) {
            if (!ChordTone(d, chord) || !Allowed(d)) continue;
            int rel = ((d - chord) % 7 + 7) % 7;
            if (rootOnly && rel != prefer && rel != 0) continue;
            // Distances are doubled so that the preference only breaks ties. From 5 over chord 4
            // with `prefer` 2, degree 4 scores 2 + 1 and degree 6 scores 2, so 6 wins. Ties left
            // over go to the lower degree.
            int dist = std::abs(d - from) * 2 + (rootOnly && rel != prefer ? 1 : 0);
            if (dist < bestDist) bestDist = dist, best = d;
        }
        return best;
    }

    // Folds the triad into the octave starting at `low`, so successive chords stay in one register
    // instead of jumping with their roots. With tonic 60 in major and low 53, chord 0 gives 55,
    // 60, 64 and chord 4 gives 55, 59, 62.
    std::vector<int> ChordKeys(int chord, int low) const {
        std::vector<int> keys;
        for (int k : {0, 2, 4}) {
            int pc = ((Key(chord + k, plan.tonic) - low) % 12 + 12) % 12;
            keys.push_back(low + pc);
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // `bar` is the bar's start in ticks, while the patterns below count in sixteenths from it.
    void Accompany(MidiTrack& t, uint32_t bar, int chord) {
        const int ch = 1;
        std::vector<int> k = ChordKeys(chord, plan.tonic - 7);
        int root = Key(chord, plan.tonic - 12);
        auto hit = [&](int pos, int len, const std::vector<int>& keys, int vel) {
            // Ten ticks short of the written length: Rock's repeated keys sound for 230 of 240
            // ticks and are released before the next stroke.
            for (int key : keys) t.Note(bar + Tick(pos), uint32_t(len * kStep - 10), ch, key, vel);
        };
        switch (plan.groove) {
        case Groove::Rock:
            // Root, fifth and octave without a third serve major and minor chords alike.
            for (int p = 0; p < 16; p += 2)
                hit(p, 2, {root, root + 7, root + 12}, p % 4 == 0 ? 84 : 70);
            break;
        case Groove::Dance:
            for (int p = 2; p < 16; p += 4) hit(p, 2, k, 78);
            break;
        case Groove::March:
        case Groove::Shuffle:
            hit(4, 3, k, 76);
            hit(12, 3, k, 76);
            if (plan.groove == Groove::Shuffle) hit(14, 2, k, 62);
            break;
        case Groove::Swing: {
            std::vector<int> seventh = k;
            seventh.push_back(Key(chord + 6, plan.tonic - 12) + 12);
            hit(4, 2, seventh, 70);
            hit(10, 2, seventh, 62);
            break;
        }
        case Groove::Ballad: {
            const int order[8] = {root + 12, k[0] + 12, k[1] + 12, k[2] + 12,
                                  root + 24, k[2] + 12, k[1] + 12, k[0] + 12};
            // Each key lasts a quarter while a new one starts every eighth, so neighbours ring
            // together.
            for (int i = 0; i < 8; ++i)
                t.Note(bar + Tick(i * 2), uint32_t(kStep * 4), ch, order[i], i == 0 ? 72 : 60);
            break;
        }
        case Groove::Chip: {
            const int order[4] = {k[0] + 12, k[1] + 12, k[2] + 12, k[0] + 24};
            for (int i = 0; i < 16; ++i)
                t.Note(bar + Tick(i), uint32_t(kStep - 20), ch, order[i % 4], i % 4 == 0 ? 64 : 52);
            break;
        }
        case Groove::Festival:
            for (int p : {0, 3, 6, 8, 11, 14})
                hit(p, 1, {k[0] + 12, k[2] + 12}, p % 8 == 0 ? 86 : 70);
            break;
        case Groove::Calm: {
            const int order[4] = {root + 12, k[1] + 12, k[2] + 12, k[1] + 24};
            for (int i = 0; i < 4; ++i)
                t.Note(bar + Tick(i * 4), uint32_t(kStep * 6), ch, order[i], 58);
            break;
        }
        }
    }

    void Bass(MidiTrack& t, uint32_t bar, int chord, int nextChord) {
        const int ch = 2;
        int root = Key(chord, plan.tonic - 24);
        // Seven semitones are the right fifth because no progression above uses chord 6 in major
        // or chord 1 in minor, whose fifths are diminished. A new progression with one of them
        // would clash here and in Rock's chords.
        int fifth = root + 7;
        auto n = [&](int pos, int len, int key, int vel) {
            t.Note(bar + Tick(pos), uint32_t(len * kStep - 15), ch, key, vel);
        };
        switch (plan.groove) {
        case Groove::Rock:
            for (int p = 0; p < 16; p += 2) n(p, 2, root, p % 8 == 0 ? 100 : 84);
            break;
        case Groove::Dance:
            for (int p = 0; p < 16; p += 2) n(p, 2, p % 4 == 0 ? root : root + 12, 92);
            break;
        case Groove::March:
            n(0, 4, root, 96);
            n(8, 4, fifth - 12, 90);
            break;
        case Groove::Shuffle:
            n(0, 4, root, 96);
            n(4, 4, fifth, 86);
            n(8, 4, root + 12, 90);
            n(12, 4, fifth, 86);
            break;
        case Groove::Swing: {
            // The last beat leads into the next bar from a semitone away: from below when the next
            // root is higher, otherwise from above.
            int next = Key(nextChord, plan.tonic - 24);
            n(0, 4, root, 92);
            n(4, 4, Key(chord + 2, plan.tonic - 24), 84);
            n(8, 4, fifth, 88);
            n(12, 4, next + (next > root ? -1 : 1), 84);
            break;
        }
        case Groove::Ballad:
            n(0, 8, root, 88);
            n(8, 6, rng.Chance(0.5) ? fifth : root, 80);
            break;
        case Groove::Chip:
            for (int p = 0; p < 16; p += 2) n(p, 2, p % 4 == 0 ? root : root + 12, 90);
            break;
        case Groove::Festival:
            n(0, 4, root, 96);
            n(6, 2, root, 84);
            n(8, 6, fifth - 12, 90);
            break;
        case Groove::Calm: n(0, 16, root, 80); break;
        }
    }

    // On channel 9, counted from 0, General MIDI takes the key as the instrument, such as 36 for
    // the bass drum and 38 for the snare.
    void Drums(MidiTrack& t, uint32_t bar, bool sectionStart, bool fill) {
        const int ch = 9;
        auto d = [&](int pos, int key, int vel) {
            t.Note(bar + Tick(pos), kStep / 2, ch, key, vel);
        };
        if (sectionStart && plan.groove != Groove::Calm) d(0, 49, 96);
        // In a fill bar the groove stops halfway, leaving sixteenths 8 to 15 to the run at the end
        // of the method.
        int limit = fill ? 8 : 16;
        switch (plan.groove) {
        case Groove::Rock:
            for (int p = 0; p < limit; p += 2) d(p, 42, p % 4 == 0 ? 82 : 64);
            for (int p : {0, 8, 10})
                if (p < limit && (p != 10 || rng.Chance(0.4))) d(p, 36, 100);
            for (int p : {4, 12})
                if (p < limit) d(p, 38, 96);
            break;
        case Groove::Dance:
            for (int p = 0; p < limit; p += 4) d(p, 36, 104);
            for (int p : {4, 12})
                if (p < limit) d(p, 39, 90);
            for (int p = 2; p < limit; p += 4) d(p, 46, 70);
            break;
        case Groove::March:
            for (int p = 0; p < limit; p += 4) d(p, 38, p == 0 ? 96 : 80);
            if (!fill) d(14, 38, 60), d(15, 38, 66);
            d(0, 36, 92);
            if (!fill) d(8, 36, 86);
            break;
        case Groove::Shuffle:
            for (int p = 0; p < limit; p += 2) d(p, 42, p % 4 == 0 ? 76 : 58);
            d(0, 36, 92);
            if (!fill) d(8, 36, 86);
            for (int p : {4, 12})
                if (p < limit) d(p, 38, 84);
            break;
        case Groove::Ballad:
            for (int p = 0; p < limit; p += 2) d(p, 42, 50);
            d(0, 36, 80);
            if (!fill) d(10, 36, 66);
            for (int p : {4, 12})
                if (p < limit) d(p, 37, 72);
            break;
        case Groove::Chip:
            for (int p = 0; p < limit; ++p) d(p, 42, p % 2 ? 36 : 50);
            for (int p : {0, 8})
                if (p < limit) d(p, 36, 96);
            for (int p : {4, 12})
                if (p < limit) d(p, 38, 88);
            break;
        case Groove::Festival:
            for (int p : {0, 6, 8})
                if (p < limit) d(p, 41, p == 0 ? 104 : 88);
            for (int p : {2, 10, 14})
                if (p < limit) d(p, 37, 70);
            for (int p = 0; p < limit; p += 4) d(p, 54, 56);
            break;
        // Calm and Swing return early, so they play their full bar and get no fill.
        case Groove::Calm:
            for (int p = 0; p < 16; p += 4) d(p, 70, 34);
            return;
        case Groove::Swing:
            for (int p : {0, 4, 6, 8, 12, 14}) d(p, 51, p % 4 == 0 ? 70 : 56);
            for (int p : {4, 12}) d(p, 44, 60);
            d(0, 36, 60);
            return;
        }
        if (fill) {
            const int toms[8] = {38, 38, 50, 50, 48, 47, 45, 45};
            for (int i = 0; i < 8; ++i) d(8 + i, toms[i], 70 + i * 4);
        }
    }

    std::string Compose() {
        const auto& poolA = plan.minor ? kMinorA : kMajorA;
        const auto& poolB = plan.minor ? kMinorB : kMajorB;
        std::vector<int> progA = rng.Pick(poolA), progB = rng.Pick(poolB);
        // Eight chords per section: the progression twice, the first time ending on V
        // (a half cadence), the second time as written.
        auto section = [](std::vector<int> p) {
            std::vector<int> c = p;
            c[3] = 4;
            c.insert(c.end(), p.begin(), p.end());
            return c;
        };
        std::vector<int> chordsA = section(progA), chordsB = section(progB);
        // Degree 4 belongs to both five-note scales, as Melody needs. B then starts from the note
        // on which A ended.
        int last = 4;
        std::vector<Note> melodyA = Melody(chordsA, last);
        std::vector<Note> melodyB = Melody(chordsB, last);
        // The final bar turns back to the top: V under a melody note of that chord.
        std::vector<int> chordsEnd = chordsA;
        chordsEnd[7] = 4;
        std::vector<Note> melodyEnd = melodyA;
        // The old closing bar is taken out first, or its notes would sound together with the new
        // ones.
        melodyEnd.erase(std::remove_if(melodyEnd.begin(), melodyEnd.end(),
                                       [](const Note& n) { return n.start >= 7 * 16; }),
                        melodyEnd.end());
        int prev = 4;
        for (const Note& n : melodyEnd)
            if (n.degree != kRest) prev = n.degree;
        melodyEnd.push_back({7 * 16, 8, NearestChordTone(prev, 4, false, 0), 96});
        melodyEnd.push_back({7 * 16 + 8, 4, NearestChordTone(prev + 1, 4, false, 0), 84});
        melodyEnd.push_back({7 * 16 + 12, 4, kRest, 0});

        std::vector<char> sections = Plan();
        MidiTrack conductor{"conductor", {}}, lead{"lead", {}}, chords{"chords", {}},
            bass{"bass", {}}, pad{"pad", {}}, drums{"drums", {}};
        conductor.Tempo(0, plan.bpm);
        conductor.Meter(0, 4, 2);
        // Controllers 7, 10 and 91 are volume, pan and reverb; a pan of 64 is the centre.
        auto setup = [](MidiTrack& t, int ch, int program, int volume, int pan) {
            t.Program(0, ch, program);
            t.Control(0, ch, 7, volume);
            t.Control(0, ch, 10, pan);
            t.Control(0, ch, 91, 40);
        };
        setup(lead, 0, plan.lead, 100, 64);
        setup(chords, 1, plan.chords, 74, 44);
        setup(bass, 2, plan.bass, 92, 64);
        // A negative program means no pad, so its track is neither filled nor written.
        if (plan.pad >= 0) setup(pad, 3, plan.pad, 58, 84);
        drums.Control(0, 9, 7, 84);
        drums.Control(0, 9, 91, 30);

        const bool staccato = plan.groove == Groove::March || plan.groove == Groove::Chip ||
                              plan.groove == Groove::Festival;
        const bool legato = plan.groove == Groove::Ballad || plan.groove == Groove::Calm;
        const int melodyBase = plan.tonic + 12;
        for (size_t s = 0; s < sections.size(); ++s) {
            bool finalSection = s + 1 == sections.size();
            const std::vector<int>& chordsS =
                finalSection ? chordsEnd : (sections[s] == 'A' ? chordsA : chordsB);
            const std::vector<Note>& mel =
                finalSection ? melodyEnd : (sections[s] == 'A' ? melodyA : melodyB);
            uint32_t base = uint32_t(s) * 8 * kBar;
            for (const Note& n : mel) {
                if (n.degree == kRest) continue;
                uint32_t start = base + Tick(n.start);
                // The end goes through Tick as well, so swung notes reach to the next position: in
                // a shuffle, the two eighths of a beat last 320 and 160 ticks before they are
                // shortened.
                uint32_t end = base + Tick(n.start + n.len);
                uint32_t len = end - start;
                len = staccato ? len * 6 / 10 : legato ? len - 8 : len * 9 / 10;
                lead.Note(start, len, 0, Key(n.degree, melodyBase), n.vel);
            }
            for (int b = 0; b < 8; ++b) {
                uint32_t bar = base + uint32_t(b) * kBar;
                int chord = chordsS[size_t(b)];
                int next = b < 7 ? chordsS[size_t(b + 1)] : 0;
                // Bass and Drums draw after both melodies are finished, so a change to their
                // random choices can alter later bars of these two but not the tune.
                Accompany(chords, bar, chord);
                Bass(bass, bar, chord, next);
                if (plan.pad >= 0)
                    for (int key : ChordKeys(chord, plan.tonic - 2))
                        pad.Note(bar, kBar - 20, 3, key, 52);
                Drums(drums, bar, b == 0, b == 7);
            }
        }
        std::vector<MidiTrack> tracks{conductor, lead, chords, bass};
        if (plan.pad >= 0) tracks.push_back(pad);
        tracks.push_back(drums);
        return EncodeMidi(tracks, kTpq, uint32_t(bars) * kBar);
    }
};

} // namespace

// The shortest length that reaches minSeconds, in steps of one section and never under 16 bars. At
// 120 bpm a bar lasts 2 seconds, so 60 seconds need 32 bars. Needs a positive bpm.
int SongBars(const SongPlan& plan) {
    double barSeconds = 240.0 / plan.bpm;
    int bars = 16;
    while (bars * barSeconds < plan.minSeconds) bars += 8;
    return bars;
}

// A fresh Composer for each call starts the generator from the plan's seed, so the same plan gives
// the same piece.
std::string ComposeSong(const SongPlan& plan) {
    Composer c(plan);
    return c.Compose();
}
