// Start-up files: data folder, settings, flag file, project list, word-file list and the
// shared start-up pictures.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// One line of the project list.
struct tProject {
    std::string sProjName;   // display name
    std::string sProjFolder; // folder inside the data folder
    int16_t nFlgFrom = 0;    // first and last save-flag number of the project
    int16_t nFlgTo = 0;
};
extern VbArray<tProject> gtProject; // from 1, in file order; only lines whose folder exists

// Word files of the TEXT folder, from 1, sorted by name.
extern VbArray<std::string> gsTextFile;
extern int16_t gnTextCount;
// Forgets the project list and the word files.
void TYPE_INIT_Reset();

// What the start-up files ask of the layers above them; the game's top sets each (TYPE_MAIN),
// and one not set is skipped. LoadStartup applies, after the defaults, the character points an
// ending kept; LoadProject builds the first project's scenario table; GetTextList has the
// battle forget its loaded words; LoadPicInit finds each picture's file and sets the
// background.
extern void (*gpApplyKeptChrPoints)();
extern void (*gpBuildScenario)();
extern void (*gpForgetWords)();
extern std::string (*gpFindPicFile)(const std::string& name);
extern void (*gpSetBack)(const std::string& name);

// Data folder, defaults, settings file and launch counter; ends the program when no data
// folder is chosen.
void LoadStartup();
// Start-up defaults, then the factory values of TYPEINIT2.TXT.
void SetDefault();
// Writes the settings file from gtSetting, gsInitID and gnKidoKaisu.
void SaveSetting();
// Flag file, project list, first project and the scenario table.
void LoadProject();
// Brings the flag file to the current layout (three records with marker 3).
void UpgradeFlgFile();
void ReadProjList();
void GetTextList();
// The background and the two card sheets PIC(101) and PIC(102).
void LoadPicInit();
