// An ending file and the staff roll, read into their command lines.
#include "Fuzz.h"
#include "game/battle/modENDING.h"

KEYDUEL_FUZZ_TARGET(ending) {
    FuzzWrite("DUEL/END00.TXT", data, size);
    FuzzWrite("DUEL/STAFF.TXT", data, size);
    std::vector<std::string> lines;
    ReadEndLines(0, lines);
    ReadEndLines(-1, lines);
}
