// The game's entry point.
#include "game/core/TYPE_MAIN.h"
#include "platform/Forms.h"
#include <cstdlib>

int main(int argc, char** argv) {
    // The General MIDI instruments of the system, unless the player chose others.
    setenv("SDL_SOUNDFONTS", "/usr/share/sounds/sf2/default-GM.sf2", 0);
    AppInit(argc, argv);
    SetAppTitle("KEYDUEL");
    Main();
    return 0;
}
