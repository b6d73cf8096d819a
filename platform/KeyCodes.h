// Key codes as the main window's handlers receive them: the Windows virtual-key numbers, so
// that the numbers in the event queue ("K0D" is Enter) read the same as in the design.
#pragma once
#include <cstdint>

constexpr int16_t KEY_BACK = 8;
constexpr int16_t KEY_TAB = 9;
constexpr int16_t KEY_CLEAR = 12;  // keypad 5 without Num Lock
constexpr int16_t KEY_RETURN = 13; // Enter and the keypad's Enter
constexpr int16_t KEY_SHIFT = 16;
constexpr int16_t KEY_CONTROL = 17;
constexpr int16_t KEY_MENU = 18; // Alt
constexpr int16_t KEY_PAUSE = 19;
constexpr int16_t KEY_CAPITAL = 20; // Caps Lock
constexpr int16_t KEY_ESCAPE = 27;
constexpr int16_t KEY_SPACE = 32;
constexpr int16_t KEY_PRIOR = 33; // Page Up
constexpr int16_t KEY_NEXT = 34;  // Page Down
constexpr int16_t KEY_END = 35;
constexpr int16_t KEY_HOME = 36;
constexpr int16_t KEY_LEFT = 37;
constexpr int16_t KEY_UP = 38;
constexpr int16_t KEY_RIGHT = 39;
constexpr int16_t KEY_DOWN = 40;
constexpr int16_t KEY_INSERT = 45;
constexpr int16_t KEY_DELETE = 46;
// Digits of the main block are their ASCII codes, letters their upper-case ASCII codes.
constexpr int16_t KEY_0 = 48;
constexpr int16_t KEY_1 = 49;
constexpr int16_t KEY_A = 65;
constexpr int16_t KEY_Z = 90;
// Keypad digits 0..9 with Num Lock: KEY_NUMPAD0 + digit.
constexpr int16_t KEY_NUMPAD0 = 96;
constexpr int16_t KEY_NUMPAD2 = 98;
constexpr int16_t KEY_NUMPAD4 = 100;
constexpr int16_t KEY_NUMPAD6 = 102;
constexpr int16_t KEY_NUMPAD8 = 104;
constexpr int16_t KEY_MULTIPLY = 106; // the keypad's operators and point
constexpr int16_t KEY_ADD = 107;
constexpr int16_t KEY_SUBTRACT = 109;
constexpr int16_t KEY_DECIMAL = 110;
constexpr int16_t KEY_DIVIDE = 111;
// Function keys F1..F24: KEY_F1 + n - 1.
constexpr int16_t KEY_F1 = 112;
constexpr int16_t KEY_F2 = 113;
constexpr int16_t KEY_F3 = 114;
constexpr int16_t KEY_F4 = 115;
constexpr int16_t KEY_F10 = 121;
// Punctuation keys, named after what they bear on a Japanese keyboard.
constexpr int16_t KEY_SEMICOLON = 187;
constexpr int16_t KEY_COMMA = 188;
constexpr int16_t KEY_MINUS = 189;
constexpr int16_t KEY_PERIOD = 190;
constexpr int16_t KEY_SLASH = 191;
constexpr int16_t KEY_AT = 192;
constexpr int16_t KEY_BRACKETLEFT = 219;
constexpr int16_t KEY_BACKSLASH = 220;
constexpr int16_t KEY_BRACKETRIGHT = 221;
