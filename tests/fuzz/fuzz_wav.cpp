// A wave file loaded into a channel of the mixer.
#include "Fuzz.h"
#include "game/media/modWAVEMIX.h"

KEYDUEL_FUZZ_TARGET(wav) {
    std::string path = FuzzWrite("WAV/SE0001.WAV", data, size);
    if (!gnMixSession) OpenMixer();
    OpenWave(path, 0);
}
