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
// The game mode; 9999 asks every loop to end.
extern int16_t gnMode;
// Game modes (gnMode) and sub-modes (gnSubMode).
constexpr int16_t MODE_START = 0;     // create the layers, list the word files
constexpr int16_t MODE_TITLE = 1000;  // the title and its menu
constexpr int16_t MODE_DEMO = 1010;   // the idle demo: becomes MODE_COURSE with this sub-mode
constexpr int16_t MODE_COURSE = 3000; // the course (one player, challenge, idle demo)
constexpr int16_t SUBMODE_1P = 3100;  // sub-mode of the one-player and challenge course
// The title menu's challenge: a one-player course with gnIsChallenge set.
constexpr int16_t SUBMODE_CHALLENGE = 3400;
constexpr int16_t MODE_OPTION = 5000; // the options screen
constexpr int16_t MODE_MANUAL = 6000; // open the manual
constexpr int16_t MODE_WEB = 7000;    // open the web page
constexpr int16_t MODE_END = 9999;    // stop music and sound, end the program
// The side that won the current typing race (set by the battle; 2 = neither).
extern int16_t gnLRFLG;
// Puts the input state, the mode and gnLRFLG back to their start values.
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
