// The data utility's entry point: the main window, then events until it is closed.
#include "datatool/frmMAIN.h"
#include "platform/Forms.h"

int main(int argc, char** argv) {
    AppInit(argc, argv);
    SetAppTitle("HOKANTOOL");
    LoadFrmTOOL();
    frmTOOL->form.Show();
    for (;;) DoEvents();
}
