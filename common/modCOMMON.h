// Common procedures of both programs: paths, fields, folders, waits and the input state.
#pragma once
#include <cstdint>
#include <string>

// Input state, written by the main window's handlers and reset by ClearKey.
extern std::string gsInputQue; // three characters per event, oldest first
extern int16_t gnKeyCode;      // key held, 0 after any key release
extern int16_t gnMouseButton;  // 1 left, 2 right, 0 after the release
extern int16_t gnMouseIndex;   // menu label under the mouse; -1 after ClearKey
// Presses not yet taken by a loop that polls the held state, so that a key tapped or a
// button clicked between two passes still counts once. The handlers add, ClearKey empties.
extern std::string gsKeyPress;    // two hexadecimal digits per key press, oldest first
extern int16_t gnKeyDown;         // the key physically held: its auto-repeats are no new press
extern int16_t gnMouseClick;      // button of a press not yet taken, 0 when none
extern int16_t gnMouseClickIndex; // the menu line that press was on, -1 elsewhere
// Takes the oldest key press not yet taken; 0 when there is none.
int16_t TakeKeyPress();
// Skip flags: Esc sets gnSkipFlg while gnSkipEnable is true.
extern int16_t gnSkipEnable;
extern int16_t gnSkipFlg;
// What the waits ask of the program that uses them; the game sets both, the data utility
// neither. While gpClosing() is true every wait ends at once; while gpWaitsShort() is true
// the timed waits of tenths and hundredths run 0.03 s short.
extern bool (*gpClosing)();
extern bool (*gpWaitsShort)();
// Puts the input state back to its start values.
void modCOMMON_Reset();

// `rel` after `folder`, with exactly one separator between them.
std::string PathJoin(const std::string& folder, const std::string& rel);
// A path as it is shown to a person: with "/" between its parts, as paths are written on
// this system ("\" would show as a yen sign in the Japanese fonts).
std::string ShownPath(const std::string& path);
std::string GetField(const std::string& line, int16_t n);
std::string GetFieldD(const std::string& line, int16_t n, const std::string& delim);
void MakeDirs(const std::string& path);
std::string GetWinDir();
// keyduel.ini of the Windows folder, as the settings store names it: the game's own settings
// beside its settings file, among them the characters' points it keeps across runs (which
// the data utility's deletion of the save data forgets with the settings file).
inline constexpr const char* EXTRA_SETTINGS = "keyduel/keyduel";
inline constexpr const char* KEPT_POINTS_SECTION = "Points";
inline constexpr const char* KEPT_POINTS_KEY = "Characters";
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
