/*
 * Finish evens out a sound's level, and EncodeWav packs samples into a complete WAV file in
 * memory.
 */
#include "tools/mkdemo/WavFile.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

void Finish(Samples& s, float peak) {
    // At most 110 samples; the quarter limit keeps the two fades of a short sound from
    // overlapping.
    const size_t fade = std::min<size_t>(s.size() / 4, kSampleRate / 200); // 5 ms
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / float(fade);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
    // Measured after the fades, which may have lowered the peak; silence stays as it is, avoiding
    // a division by zero.
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top > 0)
        for (float& v : s) v *= peak / top;
}

namespace {
void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}
} // namespace

std::string EncodeWav(const Samples& s) {
    const uint32_t dataBytes = uint32_t(s.size()) * 2;
    std::string out = "RIFF";
    // RIFF counts what follows this field: 36 header bytes plus the data.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, kSampleRate, 4);
    Put(out, kSampleRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, dataBytes, 4);
    for (float v : s) {
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put(out, uint32_t(int16_t(q)) & 0xFFFF, 2);
    }
    return out;
}
