// Key codes as the main window's handlers receive them: the Windows virtual-key numbers, so
// that the numbers in the event queue ("K0D" is Enter) read the same as in the design.
#pragma once
#include <cstdint>

constexpr int16_t KEY_BACK = 8;
constexpr int16_t KEY_TAB = 9;
constexpr int16_t KEY_RETURN = 13; // Enter and the keypad's Enter
constexpr int16_t KEY_SHIFT = 16;
constexpr int16_t KEY_ESCAPE = 27;
constexpr int16_t KEY_SPACE = 32;
constexpr int16_t KEY_LEFT = 37;
constexpr int16_t KEY_UP = 38;
constexpr int16_t KEY_RIGHT = 39;
constexpr int16_t KEY_DOWN = 40;
constexpr int16_t KEY_INSERT = 45;
constexpr int16_t KEY_DELETE = 46;
// Letters are their upper-case ASCII codes, digits of the main block their ASCII codes.
constexpr int16_t KEY_A = 65;
constexpr int16_t KEY_Z = 90;
// Keypad digits 0..9 with Num Lock: KEY_NUMPAD0 + digit.
constexpr int16_t KEY_NUMPAD0 = 96;
constexpr int16_t KEY_NUMPAD2 = 98;
constexpr int16_t KEY_NUMPAD4 = 100;
constexpr int16_t KEY_NUMPAD6 = 102;
constexpr int16_t KEY_NUMPAD8 = 104;
constexpr int16_t KEY_DECIMAL = 110; // the keypad's point
constexpr int16_t KEY_F2 = 113;
constexpr int16_t KEY_F10 = 121;
