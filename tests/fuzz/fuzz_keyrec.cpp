// The keystroke record reader: a record it takes is whole, writes back to the same text, and
// gives figures; anything else is refused without a crash or a box.
#include "Fuzz.h"
#include "game/typing/modKEYREC.h"
#include <cstdlib>

KEYDUEL_FUZZ_TARGET(keyrec) {
    FuzzFolder& f = FuzzBegin();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tKeyRecord r;
    if (ParseKeyRecord(bytes, r)) {
        const std::string text = KeyRecordText(r);
        tKeyRecord again;
        if (!ParseKeyRecord(text, again) || KeyRecordText(again) != text) std::abort();
        tStatsTally t = KeyRecTally(r);
        if (t.nCorrect < 0 || t.nMissed < 0 || StatsAccuracy(t) > 100.0) std::abort();
    }
    // The same bytes as a file, through the reader the game uses.
    tKeyRecord fromFile;
    bool read = ReadKeyRecord(FuzzWrite("fuzz.keys", data, size), fromFile);
    if (read != (size <= KEYREC_MAX_BYTES && ParseKeyRecord(bytes, r))) std::abort();
    if (f.boxes != 0) std::abort();
}
