// A MIDI file opened (and its start played) by the sequencer.
#include "Fuzz.h"
#include "platform/Midi.h"

KEYDUEL_FUZZ_TARGET(midi) {
    std::string path = FuzzWrite("MUSIC/MUSIC01.MID", data, size);
    if (MidiOpen(path)) MidiPlayFromStart();
    MidiClose();
}
