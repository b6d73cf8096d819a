// The debug window: fixed fighters and techniques for both players.
#pragma once
#include "platform/Forms.h"
#include <memory>

struct tFrmDEBUG {
    Form form;
    ControlArray<TextBox> txtCHR;  // character number per player
    ControlArray<TextBox> txtWAZA; // technique number (0-5) per player
    ControlArray<Label> lblALG;
    std::vector<std::unique_ptr<Label>> captions;
};
extern tFrmDEBUG* frmDEBUG;

void LoadFrmDEBUG();
// Shows the window when hidden, hides it when shown (creating it on first use).
void ToggleFrmDEBUG();
