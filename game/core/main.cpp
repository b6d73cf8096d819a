// The game's entry point.
#include "game/core/TYPE_MAIN.h"
#include "platform/Forms.h"

int main(int argc, char** argv) {
    AppInit(argc, argv);
    SetAppTitle("KEYDUEL");
    Main();
    return 0;
}
