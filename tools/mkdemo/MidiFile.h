// Standard MIDI files (format 1), written event by event.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MidiTrack {
    struct Event {
        uint32_t tick;
        int order; // at the same tick: meta, then controls, then note-offs, then note-ons
        std::string bytes;
    };
    std::string name;
    std::vector<Event> events;

    void Tempo(uint32_t tick, double bpm);
    void Meter(uint32_t tick, int numerator, int denominatorPower);
    void Program(uint32_t tick, int channel, int program);
    void Control(uint32_t tick, int channel, int controller, int value);
    // A note from `tick` lasting `length` ticks.
    void Note(uint32_t tick, uint32_t length, int channel, int key, int velocity);
};

// The file: a header, then every track ending exactly at `endTick` (so that a player that
// restarts the file at its end loops on the bar line).
std::string EncodeMidi(const std::vector<MidiTrack>& tracks, int ticksPerQuarter, uint32_t endTick);
