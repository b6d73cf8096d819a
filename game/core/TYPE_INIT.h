// Start-up files: data folder, settings, flag file, project list, word-file list.
#pragma once

void LoadStartup();
void LoadProject();
void GetTextList();
