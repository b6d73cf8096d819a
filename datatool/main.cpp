// The data utility's entry point.
#include "platform/Forms.h"

int main(int argc, char** argv) {
    AppInit(argc, argv);
    SetAppTitle("HOKANTOOL");
    return 0;
}
