// hokantool's FILELIST.TXT of a data folder.
#include "Fuzz.h"
#include "datatool/modUTL.h"

KEYDUEL_FUZZ_TARGET(filelist) {
    FuzzWrite("FILELIST.TXT", data, size);
    modUTL_Reset();
    ReadFileList(FuzzBegin().data);
}
