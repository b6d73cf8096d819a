// Small sound files written by the tests themselves, and a look at rendered samples.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace audiofix {

inline void put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}
inline void putBE(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
}

// A mono 16-bit PCM wave of a sine tone.
inline std::string SineWav(double seconds, double hz = 440, int rate = 22050) {
    uint32_t n = uint32_t(seconds * rate);
    std::string d;
    for (uint32_t i = 0; i < n; ++i)
        put(d, uint16_t(int16_t(12000 * std::sin(2 * M_PI * hz * i / rate))), 2);
    std::string w = "RIFF";
    put(w, 36 + uint32_t(d.size()), 4);
    w += "WAVEfmt ";
    put(w, 16, 4);
    put(w, 1, 2); // PCM
    put(w, 1, 2); // mono
    put(w, uint32_t(rate), 4);
    put(w, uint32_t(rate) * 2, 4);
    put(w, 2, 2);
    put(w, 16, 2);
    w += "data";
    put(w, uint32_t(d.size()), 4);
    return w + d;
}

// A standard MIDI file of one piano note: sounding `noteSeconds`, the piece ending at
// `pieceSeconds` (96 ticks a quarter at 120 beats a minute: 192 ticks a second). A tempo
// of `tempoFactor` times 120 beats a minute makes every time that much shorter.
inline std::string OneNoteMidi(double noteSeconds, double pieceSeconds, double tempoFactor = 1) {
    auto delta = [](std::string& t, uint32_t v) {
        std::string b;
        b += char(v & 0x7F);
        while (v >>= 7) b.insert(b.begin(), char(0x80 | (v & 0x7F)));
        t += b;
    };
    uint32_t on = uint32_t(noteSeconds * 192), end = uint32_t(pieceSeconds * 192);
    std::string t;
    if (tempoFactor != 1) {
        delta(t, 0);
        t += "\xFF\x51\x03";
        putBE(t, uint32_t(500000 / tempoFactor), 3);
    }
    delta(t, 0);
    t += std::string("\xC0\x00", 2); // piano
    delta(t, 0);
    t += "\x90\x3C\x70"; // note on, middle C
    delta(t, on);
    t += std::string("\x80\x3C\x00", 3);
    delta(t, end - on);
    t += std::string("\xFF\x2F\x00", 3); // end of track
    std::string m = "MThd";
    putBE(m, 6, 4);
    putBE(m, 0, 2); // one track
    putBE(m, 1, 2);
    putBE(m, 96, 2);
    m += "MTrk";
    putBE(m, uint32_t(t.size()), 4);
    return m + t;
}

// RMS level of each window of 16-bit interleaved samples.
inline std::vector<double> RmsPerWindow(const std::string& raw, int rate, int channels,
                                        double windowSeconds) {
    size_t frame = size_t(channels) * 2, perWindow = size_t(rate * windowSeconds) * frame;
    std::vector<double> out;
    for (size_t at = 0; at + perWindow <= raw.size(); at += perWindow) {
        double sum = 0;
        for (size_t i = at; i < at + perWindow; i += 2) {
            double v = int16_t(uint16_t(uint8_t(raw[i])) | uint16_t(uint8_t(raw[i + 1])) << 8);
            sum += v * v;
        }
        out.push_back(std::sqrt(sum / double(perWindow / 2)));
    }
    return out;
}

// Sets SDL's audio driver for the life of the object, then goes back to the dummy driver.
struct AudioDriver {
    explicit AudioDriver(const char* name, const std::string& diskFile = "") {
        setenv("SDL_AUDIODRIVER", name, 1);
        if (!diskFile.empty()) setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
    }
    ~AudioDriver() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

} // namespace audiofix
