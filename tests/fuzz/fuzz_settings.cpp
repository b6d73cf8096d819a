// The player's settings file, read and rewritten at start.
#include "Fuzz.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/core/TYPE_INIT.h"
#include "game/top/TYPE_MAIN.h"
#include <fstream>

// Runs the whole start-up on a fresh game state, with the input as the player's settings and a
// fixed, well-formed TYPEINIT2.TXT beside it.
KEYDUEL_FUZZ_TARGET(settings) {
    FuzzFolder& f = FuzzBegin();
    static bool registered = false;
    if (!registered) SaveDataPath(f.data);
    registered = true;
    std::ofstream(GetWinDir() + "/QUELVAVUZO2.TXT", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    GameState_Reset();
    // Sets gsDataPath and gsProject again after the reset, before LoadStartup runs.
    FuzzBegin();
    FuzzWrite("TYPEINIT2.TXT", "KEYDUEL DEMO 1.0\r\n2\r\n0\r\n2,1\r\n0\r\n1\r\n1\r\n");
    LoadStartup();
    // The data folder is shared, so the next target must not find this file.
    FuzzRemove("TYPEINIT2.TXT");
}
