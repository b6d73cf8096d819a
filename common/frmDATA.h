// The progress window of the data utility: a message above a progress bar.
#pragma once
#include "platform/Forms.h"

struct tFrmDATA {
    Form form;
    Label lblMessage{&form};
    ProgressBar barStatus{&form};
};
extern tFrmDATA* frmDATA;

// Creates the window afresh (an unloaded window comes back in its first state).
void LoadFrmDATA();
