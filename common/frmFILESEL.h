// The folder chooser: a drive list, a folder list and a path box. Mode 0 picks an existing
// data folder (one holding PROJVAVUZO2.TXT), mode 1 picks or types any folder and offers
// to create it. The path box takes a typed path (folder names are completed; Enter goes
// there), and the chooser opens on the given folder, else the registered data folder, else
// the current folder when it is a data folder, else the home folder.
#pragma once
#include "platform/Forms.h"
#include <cstdint>
#include <string>

struct tFrmFILESEL {
    Form form;
    Label lblTITLE{&form};
    DriveList Drive1{&form};
    DirList Dir1{&form};
    TextBox txtFilePath{&form};
    CommandButton cmdOK{&form};
    CommandButton cmdCANCEL{&form};
    CommandButton cmdNEWFOLDER{&form}; // mode 1: a new folder inside the shown one
    int16_t SelMode = 0;               // set by the caller before the window is shown
};
extern tFrmFILESEL* frmFILESEL;

// In: a folder to start in, or "". Out: the chosen path, or "" when cancelled.
extern std::string gsFileSel;
// Forgets the last choice.
void frmFILESEL_Reset();

// Creates the window afresh, as every modal showing loads it anew.
void LoadFrmFILESEL();
// Loads the chooser, sets its mode and title and shows it modally; the result is in gsFileSel.
void ShowFrmFILESEL(int16_t selMode, const std::string& title);

// The title of the utility's boxes, also used by the game's registration dialogue.
extern const char* const TOOL_TITLE;
// Reports a failure: "エラーが発生しました。", the error number and its text, as a warning.
void ShowErrMsg(const RuntimeError& e);
// The same warning with the file or entry it is about on a line of its own below.
void ShowErrMsgAbout(const RuntimeError& e, const std::string& about);
