// The vertical menu box: up to ten lines in PIC(0), one of them the cursor.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <optional>
#include <string>

struct tMenuItem {
    std::string sCaption;
    int16_t nState = 0; // 0 selectable, 1 greyed, -1 heading
    int16_t nCode = 0;  // the caller's code; the box never looks at it
};

// Results besides an item index.
constexpr int16_t MENU_CANCEL = 97;
constexpr int16_t MENU_TIMEOUT = 98;
constexpr int16_t MENU_CLOSED = 99;

// allowCancel: a right click cancels (MENU_CANCEL); MENU_ESC_CANCELS: Esc cancels too.
constexpr int16_t MENU_ESC_CANCELS = 2;

// Shows the box, lets the player choose, hides it again. style 1 to 4 gives the width
// (456, 216, 116, 320); heightMode -1 gives the height of ten lines.
int16_t SelectMenu(int16_t style, int16_t left, int16_t top, const VbArray<tMenuItem>& items,
                   int16_t allowCancel, int16_t heightMode,
                   std::optional<int16_t> initial = std::nullopt,
                   std::optional<int16_t> timeout = std::nullopt);
// A screen that a handler shows over an open box (the last results, from the statistics
// window) hides the box: its idle time starts again when that screen closes.
void MenuIdleRestart();
void PutMenuFrame(int16_t style, int16_t left, int16_t top, int16_t last, int16_t heightMode);
void PutMenuItem(int16_t state, int16_t index, int16_t cursor);
