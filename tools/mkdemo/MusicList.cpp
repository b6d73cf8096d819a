#include "tools/mkdemo/MusicList.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Rng.h"
#include "tools/mkdemo/Roster.h"

namespace {

// General MIDI programs, counted from 0.
enum Gm {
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
    Rng rng(seed);
    SongPlan s;
    s.seed = seed;
    s.tonic = 55 + rng.Int(0, 9);
    auto pick = [&](std::initializer_list<int> v) {
        return std::vector<int>(v)[size_t(rng.Int(0, int(v.size()) - 1))];
    };
    auto tempo = [&](double lo, double hi) { return double(int(rng.Range(lo, hi))); };
    switch (style) {
    case MusicStyle::Heroic:
        s = {seed,
             s.tonic,
             false,
             false,
             tempo(146, 156),
             Groove::Rock,
             pick({kOverdrive, kSynthBrass}),
             kDistortion,
             kPickBass,
             kStrings,
             32};
        break;
    case MusicStyle::Cool:
        s = {seed, s.tonic,    true, false, tempo(128, 136), Groove::Dance, pick({kSaw, kSquare}),
             kSaw, kSynthBass, -1,   32};
        break;
    case MusicStyle::Cheerful:
        s = {seed,
             s.tonic,
             false,
             false,
             tempo(132, 142),
             Groove::Rock,
             pick({kFlute, kPiccolo, kMarimba}),
             kPiano,
             kFingerBass,
             -1,
             32};
        break;
    case MusicStyle::Wild:
        s = {seed,
             s.tonic,
             true,
             false,
             tempo(138, 148),
             Groove::Rock,
             pick({kDistortion, kTrombone}),
             kOverdrive,
             kPickBass,
             -1,
             32};
        break;
    case MusicStyle::Mystic:
        s = {seed,
             s.tonic,
             true,
             false,
             tempo(96, 106),
             Groove::Ballad,
             pick({kFlute, kOboe}),
             kHarp,
             kFingerBass,
             kChoir,
             32};
        break;
    case MusicStyle::Ninja:
        s = {seed,  s.tonic,     true, true, tempo(140, 150), Groove::Festival, kShakuhachi,
             kKoto, kFingerBass, -1,   32};
        break;
    case MusicStyle::Japanese:
        s = {seed,
             s.tonic,
             false,
             true,
             tempo(100, 112),
             Groove::Festival,
             pick({kKoto, kShakuhachi}),
             kShamisen,
             kFingerBass,
             kStrings,
             32};
        break;
    case MusicStyle::Chip:
        s = {seed,    s.tonic,    false, false, tempo(148, 158), Groove::Chip, kSquare,
             kSquare, kSynthBass, -1,    32};
        break;
    case MusicStyle::Elegant:
        s = {seed,
             s.tonic,
             false,
             false,
             tempo(108, 116),
             Groove::Ballad,
             pick({kStrings, kFlute}),
             kHarpsichord,
             kAcousticBass,
             -1,
             32};
        break;
    case MusicStyle::Mischief:
        s = {seed,       s.tonic,       true, false, tempo(118, 126), Groove::Shuffle, kClarinet,
             kPizzicato, kAcousticBass, -1,   32};
        break;
    case MusicStyle::March:
        s = {seed,   s.tonic,       false, false, tempo(116, 124), Groove::March, kTrumpet,
             kBrass, kAcousticBass, -1,    32};
        break;
    case MusicStyle::Sporty:
        s = {seed,
             s.tonic,
             false,
             false,
             tempo(150, 160),
             Groove::Rock,
             pick({kSynthBrass, kCleanGuitar}),
             kPiano,
             kPickBass,
             -1,
             32};
        break;
    case MusicStyle::Quirky:
        s = {seed,   s.tonic,    true, false, tempo(112, 120), Groove::Shuffle, kMarimba,
             kVibes, kSynthBass, -1,   32};
        break;
    case MusicStyle::Relaxed:
        s = {seed,
             s.tonic,
             false,
             false,
             tempo(96, 104),
             Groove::Shuffle,
             pick({kSteelDrums, kEPiano}),
             kCleanGuitar,
             kFingerBass,
             -1,
             32};
        break;
    case MusicStyle::Lullaby:
        s = {seed,  s.tonic,     false,    false, tempo(80, 88), Groove::Calm, kMusicBox,
             kHarp, kFingerBass, kWarmPad, 32};
        break;
    case MusicStyle::Idol:
        s = {seed,
             s.tonic,
             false,
             false,
             tempo(136, 144),
             Groove::Dance,
             pick({kSquare, kVibes}),
             kEPiano,
             kSynthBass,
             kStrings,
             32};
        break;
    case MusicStyle::Exotic:
        s = {seed,
             s.tonic,
             true,
             true,
             tempo(118, 128),
             Groove::Festival,
             pick({kSitar, kOboe}),
             kNylonGuitar,
             kFingerBass,
             -1,
             32};
        break;
    case MusicStyle::Jazz:
        s = {seed,   s.tonic,       false, false, tempo(136, 146), Groove::Swing, kAltoSax,
             kPiano, kAcousticBass, -1,    32};
        break;
    case MusicStyle::Punk:
        s = {seed,        s.tonic,   false, false, tempo(160, 170), Groove::Rock, kOverdrive,
             kDistortion, kPickBass, -1,    32};
        break;
    case MusicStyle::Villain:
        s = {seed,
             s.tonic,
             true,
             false,
             tempo(128, 138),
             Groove::Rock,
             pick({kChurchOrgan, kBrass}),
             kDistortion,
             kPickBass,
             kChoir,
             32};
        break;
    }
    return s;
}

} // namespace

std::vector<Piece> AllPieces() {
    std::vector<Piece> v = {
        {kMusicTitle,
         {101, 60, false, false, 150, Groove::Rock, kSynthBrass, kOverdrive, kPickBass, kStrings,
          32}},
        {kMusicOptions,
         {102, 62, false, false, 104, Groove::Shuffle, kVibes, kEPiano, kFingerBass, -1, 32}},
        {kMusicSelect,
         {103, 57, false, false, 138, Groove::Dance, kSquare, kEPiano, kSynthBass, -1, 32}},
        {kMusicEnding,
         {104, 60, false, false, 84, Groove::Ballad, kPiano, kPiano, kFingerBass, kSlowStrings,
          32}},
        {kMusicWin,
         {105, 58, false, false, 126, Groove::March, kTrumpet, kBrass, kAcousticBass, -1, 32}},
        {kMusicStory,
         {106, 57, true, false, 92, Groove::Calm, kOboe, kHarp, kFingerBass, kStrings, 32}},
        {kMusicStaff,
         {123, 60, false, false, 112, Groove::Ballad, kFlute, kNylonGuitar, kFingerBass, kStrings,
          32}},
    };
    for (const Character& c : Roster())
        v.push_back({ThemeMusic(c.no), Style(c.music, 1000 + uint64_t(c.no))});
    return v;
}

void WriteMusic(DemoWriter& out) {
    for (const Piece& p : AllPieces())
        out.Bytes("MUSIC/MUSIC" + ZeroPad(p.number, 2) + ".MID", ComposeSong(p.plan));
}
