// A picture file loaded into a surface, under each of the names the game tries.
#include "Fuzz.h"
#include "platform/Surface.h"

KEYDUEL_FUZZ_TARGET(picture) {
    for (const char* name : {"DUEL/PIC.BMP", "DUEL/PIC.GIF", "DUEL/PIC.JPG"}) {
        std::string path = FuzzWrite(name, data, size);
        Surface s;
        s.autoSize = true;
        s.LoadPicture(path);
        s.Point(0, 0);
        FuzzRemove(name);
    }
}
