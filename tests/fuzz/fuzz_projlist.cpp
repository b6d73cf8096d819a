// The project list PROJVAVUZO2.TXT of the data folder.
#include "Fuzz.h"
#include "game/core/TYPE_INIT.h"

KEYDUEL_FUZZ_TARGET(projlist) {
    FuzzWrite("PROJVAVUZO2.TXT", data, size);
    TYPE_INIT_Reset();
    ReadProjList();
    FuzzWrite("PROJVAVUZO2.TXT", "FUZZ,DUEL,1,100\r\n"); // the other targets' folder stays valid
}
