// The data utility's main window (frmMAIN, caption "HOKANTOOL"): five buttons for copying,
// deleting and clearing game data and registering the data folder.
#pragma once
#include "platform/Forms.h"

struct tFrmTOOL {
    Form form;
    Label lblTITLE{&form};
    // Created in tab order.
    CommandButton cmdCOPY{&form};
    CommandButton cmdDELETE{&form};
    CommandButton cmdSET{&form};
    CommandButton cmdCLEAR{&form};
    CommandButton cmdEND{&form};
    ControlArray<Label> lblMessage; // 0..4, one beside each button
};
extern tFrmTOOL* frmTOOL;

// Creates the window with its controls (once); its load centres it when it is first shown.
void LoadFrmTOOL();

void cmdCOPY_Click();
void cmdDELETE_Click();
void cmdSET_Click();
void cmdCLEAR_Click();
void cmdEND_Click();
