// The statistics window (F3): the person's figures in the current battle and since the game
// started, the best per word file, and a plot of KPM over the recent battles. Like the debug
// window it never takes the focus from the main window.
#pragma once
#include "platform/Forms.h"
#include <memory>
#include <vector>

struct tFrmSTATS {
    Form form;
    ControlArray<Label> lblHEAD;         // section titles 0..3
    ControlArray<Label> lblBODY;         // 0 this battle, 1 since the start, 2 best per word file
    std::unique_ptr<PictureBox> picPLOT; // KPM of the recent battles
    std::unique_ptr<CommandButton> cmdRESULTS; // the results screen of the last battle
    Timer tmrREFRESH{300};                     // redraws while shown, when the figures changed
    uint32_t nDrawn = 0;                       // gnStatsChanges at the last redraw
};
extern tFrmSTATS* frmSTATS;

void LoadFrmSTATS();
// Shows the window when hidden, hides it when shown (creating it on first use).
void ToggleFrmSTATS();
// Writes the figures and draws the plot afresh.
void RefreshFrmSTATS();
