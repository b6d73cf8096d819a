// Common procedures of both programs: paths, fields, folders, waits and the input state.
#pragma once
#include <cstdint>
#include <string>

// Input state, written by the main window's handlers and reset by ClearKey.
extern std::string gsInputQue; // three characters per event, oldest first
extern int16_t gnKeyCode;      // key held, 0 after any key release
extern int16_t gnMouseButton;  // 1 left, 2 right, 0 after the release
extern int16_t gnMouseIndex;   // menu label under the mouse; -1 after ClearKey
// Skip flags: Esc sets gnSkipFlg while gnSkipEnable is true.
extern int16_t gnSkipEnable;
extern int16_t gnSkipFlg;
// The game mode; 9999 asks every loop to end.
extern int16_t gnMode;
// The side that won the current typing race (set by the battle; 2 = neither).
extern int16_t gnLRFLG;

std::string PathJoin(const std::string& folder, const std::string& rel);
std::string GetField(const std::string& line, int16_t n);
std::string GetFieldD(const std::string& line, int16_t n, const std::string& delim);
void MakeDirs(const std::string& path);
std::string GetWinDir();
int16_t IsWinNT();
std::string GetShortPath(const std::string& path);

// Timed waits in tenths, hundredths and thousandths of a second; they yield while they
// wait and end early on a skip request.
void WaitTime(int16_t n);
void WaitTime100(int16_t n);
void WaitTime1000(int16_t n);
// Waits for Enter, keypad 0 or a left click (or the end of the program), then ClearKey.
void WaitKey();
void ClearKey();

int16_t LoWord(int32_t v);
int16_t HiWord(int32_t v);
