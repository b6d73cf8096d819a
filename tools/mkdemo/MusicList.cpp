/*
 * Plans the pieces of music and writes each one as a MIDI file. The screens' pieces have plans
 * written out by hand, while a fighter's theme comes from Style, which turns a music style and a
 * seed into a plan. AllPieces joins both kinds in one list; WriteMusic passes each plan to
 * ComposeSong and names the file after the piece's number. The random choices come from an Rng
 * started with the seed, so an unchanged roster leads to the same plans again.
 */
#include "tools/mkdemo/MusicList.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Rng.h"
#include "tools/mkdemo/Roster.h"

namespace {

// General MIDI programs, counted from 0.
enum Gm {
    // Each value is written out, so the entries may stand in any order: kPizzicato, 45, follows
    // kSlowStrings, 49. Because the enum is unscoped, its names convert to the int that pick
    // takes.
    kPiano = 0,
    kEPiano = 4,
    kHarpsichord = 6,
    kMusicBox = 10,
    kVibes = 11,
    kMarimba = 12,
    kOrgan = 16,
    kChurchOrgan = 19,
    kAccordion = 21,
    kNylonGuitar = 24,
    kCleanGuitar = 27,
    kOverdrive = 29,
    kDistortion = 30,
    kAcousticBass = 32,
    kFingerBass = 33,
    kPickBass = 34,
    kSynthBass = 38,
    kStrings = 48,
    kSlowStrings = 49,
    kPizzicato = 45,
    kHarp = 46,
    kChoir = 52,
    kTrumpet = 56,
    kTrombone = 57,
    kBrass = 61,
    kSynthBrass = 62,
    kAltoSax = 65,
    kOboe = 68,
    kClarinet = 71,
    kPiccolo = 72,
    kFlute = 73,
    kShakuhachi = 77,
    kOcarina = 79,
    kSquare = 80,
    kSaw = 81,
    kWarmPad = 89,
    kSitar = 104,
    kShamisen = 106,
    kKoto = 107,
    kSteelDrums = 114,
    kTaiko = 116,
};

// A style is a groove, a mode, a tempo and a few instrument choices.
SongPlan Style(MusicStyle style, uint64_t seed) {
    // The draws follow a fixed order: the tonic, then the tempo, then the lead where pick is used.
    // Initialisers in braces are evaluated from left to right, so the order is certain. A new draw
    // placed among them would shift the choices after it for the same seed.
    Rng rng(seed);
    SongPlan s;
    s.seed = seed;
    // Drawn before the switch, so a seed gives the same tonic whatever the style. The result lies
    // between 55 and 64.
    s.tonic = 55 + rng.Int(0, 9);
    // Takes one of the listed programs by a random index that ends at the last entry. The list
    // must not be empty.
    auto pick = [&](std::initializer_list<int> v) {
        return std::vector<int>(v)[size_t(rng.Int(0, int(v.size()) - 1))];
    };
    // The cast drops the fraction, so a drawn 151.7 becomes 151 and the plan holds a whole number
    // of beats per minute.
    auto tempo = [&](double lo, double hi) { return double(int(rng.Range(lo, hi))); };
    switch (style) {
    case MusicStyle::Heroic:
        // The assignment replaces the whole plan, which is why seed and tonic are named again; the
        // old s.tonic is read before it is overwritten. Members that are not named, such as minor
        // here, fall back to the defaults of SongPlan. The names must keep the order in which
        // SongPlan declares them, so minor and pentatonic come before bpm in the cases that set
        // them.
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(146, 156),
             .groove = Groove::Rock,
             .lead = pick({kOverdrive, kSynthBrass}),
             .chords = kDistortion,
             .bass = kPickBass,
             .pad = kStrings};
        break;
    case MusicStyle::Cool:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .bpm = tempo(128, 136),
             .groove = Groove::Dance,
             .lead = pick({kSaw, kSquare}),
             .chords = kSaw,
             .bass = kSynthBass};
        break;
    case MusicStyle::Cheerful:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(132, 142),
             .groove = Groove::Rock,
             .lead = pick({kFlute, kPiccolo, kMarimba}),
             .chords = kPiano,
             .bass = kFingerBass};
        break;
    // Six styles use the Rock groove: Heroic, Cheerful, Wild, Sporty, Punk and Villain. Tempo,
    // mode and instruments set them apart, and only Wild and Villain are put in minor.
    case MusicStyle::Wild:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .bpm = tempo(138, 148),
             .groove = Groove::Rock,
             .lead = pick({kDistortion, kTrombone}),
             .chords = kOverdrive,
             .bass = kPickBass};
        break;
    case MusicStyle::Mystic:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .bpm = tempo(96, 106),
             .groove = Groove::Ballad,
             .lead = pick({kFlute, kOboe}),
             .chords = kHarp,
             .bass = kFingerBass,
             .pad = kChoir};
        break;
    // The lead is fixed, so in this plan the seed moves only the tonic and the tempo. Ninja,
    // Japanese and Exotic are the styles that set pentatonic, and also the ones with the Festival
    // groove; of these three, Japanese alone does not set minor.
    case MusicStyle::Ninja:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .pentatonic = true,
             .bpm = tempo(140, 150),
             .groove = Groove::Festival,
             .lead = kShakuhachi,
             .chords = kKoto,
             .bass = kFingerBass};
        break;
    case MusicStyle::Japanese:
        s = {.seed = seed,
             .tonic = s.tonic,
             .pentatonic = true,
             .bpm = tempo(100, 112),
             .groove = Groove::Festival,
             .lead = pick({kKoto, kShakuhachi}),
             .chords = kShamisen,
             .bass = kFingerBass,
             .pad = kStrings};
        break;
    case MusicStyle::Chip:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(148, 158),
             .groove = Groove::Chip,
             .lead = kSquare,
             .chords = kSquare,
             .bass = kSynthBass};
        break;
    case MusicStyle::Elegant:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(108, 116),
             .groove = Groove::Ballad,
             .lead = pick({kStrings, kFlute}),
             .chords = kHarpsichord,
             .bass = kAcousticBass};
        break;
    case MusicStyle::Mischief:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .bpm = tempo(118, 126),
             .groove = Groove::Shuffle,
             .lead = kClarinet,
             .chords = kPizzicato,
             .bass = kAcousticBass};
        break;
    case MusicStyle::March:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(116, 124),
             .groove = Groove::March,
             .lead = kTrumpet,
             .chords = kBrass,
             .bass = kAcousticBass};
        break;
    case MusicStyle::Sporty:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(150, 160),
             .groove = Groove::Rock,
             .lead = pick({kSynthBrass, kCleanGuitar}),
             .chords = kPiano,
             .bass = kPickBass};
        break;
    // Mischief, Quirky and Relaxed share the Shuffle groove; Relaxed is the one that does not set
    // minor.
    case MusicStyle::Quirky:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .bpm = tempo(112, 120),
             .groove = Groove::Shuffle,
             .lead = kMarimba,
             .chords = kVibes,
             .bass = kSynthBass};
        break;
    case MusicStyle::Relaxed:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(96, 104),
             .groove = Groove::Shuffle,
             .lead = pick({kSteelDrums, kEPiano}),
             .chords = kCleanGuitar,
             .bass = kFingerBass};
        break;
    // The slowest of the styles at 80 to 88 beats per minute; Punk, at 160 to 170, is the fastest.
    case MusicStyle::Lullaby:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(80, 88),
             .groove = Groove::Calm,
             .lead = kMusicBox,
             .chords = kHarp,
             .bass = kFingerBass,
             .pad = kWarmPad};
        break;
    case MusicStyle::Idol:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(136, 144),
             .groove = Groove::Dance,
             .lead = pick({kSquare, kVibes}),
             .chords = kEPiano,
             .bass = kSynthBass,
             .pad = kStrings};
        break;
    case MusicStyle::Exotic:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .pentatonic = true,
             .bpm = tempo(118, 128),
             .groove = Groove::Festival,
             .lead = pick({kSitar, kOboe}),
             .chords = kNylonGuitar,
             .bass = kFingerBass};
        break;
    case MusicStyle::Jazz:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(136, 146),
             .groove = Groove::Swing,
             .lead = kAltoSax,
             .chords = kPiano,
             .bass = kAcousticBass};
        break;
    case MusicStyle::Punk:
        s = {.seed = seed,
             .tonic = s.tonic,
             .bpm = tempo(160, 170),
             .groove = Groove::Rock,
             .lead = kOverdrive,
             .chords = kDistortion,
             .bass = kPickBass};
        break;
    case MusicStyle::Villain:
        s = {.seed = seed,
             .tonic = s.tonic,
             .minor = true,
             .bpm = tempo(128, 138),
             .groove = Groove::Rock,
             .lead = pick({kChurchOrgan, kBrass}),
             .chords = kDistortion,
             .bass = kPickBass,
             .pad = kChoir};
        break;
    }
    // A style without a case above would arrive here with only its seed and tonic set.
    return s;
}

} // namespace

std::vector<Piece> AllPieces() {
    // The seeds of the screens' pieces are 100 plus the piece number: 101 for the title, 123 for
    // the staff roll with number 23. Tonic, tempo and instruments are given outright, without any
    // draw.
    std::vector<Piece> v = {
        {.number = kMusicTitle,
         .plan = {.seed = 101,
                  .tonic = 60,
                  .bpm = 150,
                  .groove = Groove::Rock,
                  .lead = kSynthBrass,
                  .chords = kOverdrive,
                  .bass = kPickBass,
                  .pad = kStrings}},
        {.number = kMusicOptions,
         .plan = {.seed = 102,
                  .tonic = 62,
                  .bpm = 104,
                  .groove = Groove::Shuffle,
                  .lead = kVibes,
                  .chords = kEPiano,
                  .bass = kFingerBass}},
        {.number = kMusicSelect,
         .plan = {.seed = 103,
                  .tonic = 57,
                  .bpm = 138,
                  .groove = Groove::Dance,
                  .lead = kSquare,
                  .chords = kEPiano,
                  .bass = kSynthBass}},
        {.number = kMusicEnding,
         .plan = {.seed = 104,
                  .tonic = 60,
                  .bpm = 84,
                  .groove = Groove::Ballad,
                  .lead = kPiano,
                  .chords = kPiano,
                  .bass = kFingerBass,
                  .pad = kSlowStrings}},
        {.number = kMusicWin,
         .plan = {.seed = 105,
                  .tonic = 58,
                  .bpm = 126,
                  .groove = Groove::March,
                  .lead = kTrumpet,
                  .chords = kBrass,
                  .bass = kAcousticBass}},
        {.number = kMusicStory,
         .plan = {.seed = 106,
                  .tonic = 57,
                  .minor = true,
                  .bpm = 92,
                  .groove = Groove::Calm,
                  .lead = kOboe,
                  .chords = kHarp,
                  .bass = kFingerBass,
                  .pad = kStrings}},
        {.number = kMusicStaff,
         .plan = {.seed = 123,
                  .tonic = 60,
                  .bpm = 112,
                  .groove = Groove::Ballad,
                  .lead = kFlute,
                  .chords = kNylonGuitar,
                  .bass = kFingerBass,
                  .pad = kStrings}},
    };
    // Theme seeds are counted from 1000, apart from the screens' seeds: fighter 7 gets 1007. Two
    // fighters with the same style thus start from different seeds and can differ in tonic, tempo
    // and, where the style offers a choice, lead. ThemeMusic must give a number that no other
    // piece in the list has, since the number decides the file name.
    for (const Character& c : Roster())
        v.push_back({.number = ThemeMusic(c.no), .plan = Style(c.music, 1000 + uint64_t(c.no))});
    return v;
}

void WriteMusic(DemoWriter& out) {
    // The number is padded to two digits, so piece 1 goes to MUSIC/MUSIC01.MID and piece 23 to
    // MUSIC/MUSIC23.MID.
    for (const Piece& p : AllPieces())
        out.Bytes("MUSIC/MUSIC" + ZeroPad(p.number, 2) + ".MID", ComposeSong(p.plan));
}
