/*
 * Turns lists of musical events into the bytes of a MIDI file. The MidiTrack methods only append
 * ready-made messages, in whatever time order they are called; EncodeMidi sorts a copy of them and
 * writes the gaps between ticks, so the tracks passed in stay unchanged.
 */
#include "tools/mkdemo/MidiFile.h"
#include <algorithm>
#include <cmath>

namespace {
std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += char(uint8_t(b));
    return s;
}
// Seven bits go into each byte, highest group first, with the top bit set on all but the last
// byte. The groups come off the value lowest first, hence the buffer: 200 yields 0x48, then 0x81,
// and is written as 81 48.
void VarLen(std::string& out, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) out += char(buf[--n]);
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
}
} // namespace

void MidiTrack::Tempo(uint32_t tick, double bpm) {
    // 120 bpm gives 500000 microseconds per quarter note, written as the bytes 07 A1 20.
    uint32_t us = uint32_t(std::lround(60000000.0 / bpm));
    events.push_back(
        {tick, 0, Bytes({0xFF, 0x51, 0x03, int(us >> 16), int((us >> 8) & 0xFF), int(us & 0xFF)})});
}
void MidiTrack::Meter(uint32_t tick, int numerator, int denominatorPower) {
    events.push_back({tick, 0, Bytes({0xFF, 0x58, 0x04, numerator, denominatorPower, 24, 8})});
}
void MidiTrack::Program(uint32_t tick, int channel, int program) {
    events.push_back({tick, 1, Bytes({0xC0 | channel, program})});
}
void MidiTrack::Control(uint32_t tick, int channel, int controller, int value) {
    events.push_back({tick, 1, Bytes({0xB0 | channel, controller, value})});
}
void MidiTrack::Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    key = std::clamp(key, 0, 127);
    velocity = std::clamp(velocity, 1, 127);
    events.push_back({tick, 3, Bytes({0x90 | channel, key, velocity})});
    // A length of 0 is raised to 1, because at an equal tick the note-off would be sorted before
    // its own note-on.
    events.push_back({tick + std::max<uint32_t>(1, length), 2, Bytes({0x80 | channel, key, 0})});
}

std::string EncodeMidi(const std::vector<MidiTrack>& tracks, int ticksPerQuarter,
                       uint32_t endTick) {
    std::string out = "MThd";
    Put32(out, 6);
    out += Bytes({0, 1, int(tracks.size()) >> 8, int(tracks.size()) & 0xFF, ticksPerQuarter >> 8,
                  ticksPerQuarter & 0xFF});
    for (const MidiTrack& t : tracks) {
        std::vector<MidiTrack::Event> ev = t.events;
        std::stable_sort(ev.begin(), ev.end(), [](const auto& a, const auto& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::string body;
        VarLen(body, 0);
        body += Bytes({0xFF, 0x03, int(t.name.size())}) + t.name;
        uint32_t now = 0;
        for (const auto& e : ev) {
            // Events past the end are pulled back to it, so a note still sounding there is
            // released and the subtractions cannot wrap.
            uint32_t at = std::min(e.tick, endTick);
            VarLen(body, at - now);
            now = at;
            body += e.bytes;
        }
        VarLen(body, endTick - now);
        body += Bytes({0xFF, 0x2F, 0x00});
        out += "MTrk";
        Put32(out, uint32_t(body.size()));
        out += body;
    }
    return out;
}
