// A small formant synthesiser that speaks kana: a glottal pulse train through three
// vocal-tract resonances, with noise for the consonants. It gives every fighter and the
// announcer a voice of their own pitch and size; the words stay recognisable as
// Japanese syllables.
#pragma once
#include "tools/mkdemo/WavFile.h"
#include <cstdint>
#include <string>

struct VoiceTone {
    double pitch = 200;   // hertz at the start of a phrase
    double formant = 1.0; // 1.0 an adult man; about 1.2 a child or a woman
    double speed = 1.0;   // syllables faster (> 1) or slower
    bool robot = false;   // flat pitch and a buzzing source
};

Samples Speak(const std::string& kana, const VoiceTone& tone, uint64_t seed);

class DemoWriter;
// Voices CHnnvv.WAV of every fighter and the announcer's NVnnnn.WAV.
void WriteVoices(DemoWriter& out, const std::string& folder);
