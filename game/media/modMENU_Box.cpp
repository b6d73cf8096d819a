#include "game/media/modMENU_Box.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr uint32_t WHITE = 0xFFFFFF, GREY = 0x808080, BLACK = 0x000000;

int16_t styleWidth(int16_t style) {
    switch (style) {
    case 1: return 456;
    case 2: return 216;
    case 3: return 116;
    case 4: return 320;
    default: return 116;
    }
}

// Bumped by MenuIdleRestart; a box compares it with the count it opened at.
uint64_t idleRestarts = 0;

double wholeSeconds() {
    return std::floor(SteadySeconds());
}

// A held arrow key repeats after this first delay, then at this pace (seconds).
constexpr double MENU_REPEAT_DELAY = 0.4;
constexpr double MENU_REPEAT_PACE = 0.1;

int16_t stateOf(const VbArray<tMenuItem>& items, int16_t i) {
    return i >= items.LBound() && i <= items.UBound() ? items(i).nState : int16_t(-2);
}
} // namespace

void PutMenuFrame(int16_t style, int16_t left, int16_t top, int16_t last, int16_t heightMode) {
    int w = styleWidth(style);
    int h = heightMode == -1 ? 266 : 25 * (last + 1) + 16;
    PictureBox& box = frmMAIN->PIC(0);
    box.Move(left, top, w, h);
    box.SetBackColor(BLACK);
    box.SetVisible(true);
    box.ZOrder(Z_FRONT);
    box.Cls(); // a box of another size left nothing behind
    Surface& s = box.surface();
    for (int k = 1; k <= 3; ++k) s.Box(k, k, w - 1 - k, h - 1 - k, s.foreColor);
    for (int k = 0; k <= 9; ++k) {
        Label& l = frmMAIN->lblPIC(k);
        l.SetFontSize(FontPoints(12));
        l.Move(8, 25 * k + 8, w - 16, 25);
        l.SetBackColor(BLACK);
        l.SetForeColor(WHITE);
        l.SetVisible(false);
    }
}

void PutMenuItem(int16_t state, int16_t index, int16_t cursor) {
    uint32_t c = state == -1 || state == 0 ? WHITE : state == 1 ? GREY : BLACK;
    Label& l = frmMAIN->lblPIC(index);
    if (index == cursor) {
        l.SetForeColor(BLACK);
        l.SetBackColor(c);
    } else {
        l.SetForeColor(c);
        l.SetBackColor(BLACK);
    }
}

void MenuIdleRestart() {
    ++idleRestarts;
}

int16_t SelectMenu(int16_t style, int16_t left, int16_t top, const VbArray<tMenuItem>& items,
                   int16_t allowCancel, int16_t heightMode, std::optional<int16_t> initial,
                   std::optional<int16_t> timeout) {
    int16_t last = int16_t(items.UBound());
    PutMenuFrame(style, left, top, last, heightMode);
    int16_t first = -1;
    for (int16_t i = 0; i <= last; ++i) {
        Label& l = frmMAIN->lblPIC(i);
        l.SetCaption(items(i).sCaption);
        l.SetVisible(true);
        if (first == -1 && items(i).nState != -1) first = i;
        PutMenuItem(items(i).nState, i, first);
    }
    gnMouseIndex = initial ? *initial : first;
    for (int16_t i = 0; i <= last; ++i) PutMenuItem(items(i).nState, i, gnMouseIndex);

    auto redraw = [&](int16_t line, int16_t cursor) {
        if (line >= 0 && line <= last) PutMenuItem(items(line).nState, line, cursor);
    };
    int16_t prev = 0;
    double start = wholeSeconds();
    uint64_t restartsSeen = idleRestarts;
    // The key the cursor follows: each press acts once; held on, it repeats only after a
    // first delay, then every tenth, as a keyboard's own repeat does. A key already held
    // when the box opens waits for that delay too.
    int16_t heldKey = gnKeyCode;
    double nextRepeat = SteadySeconds() + MENU_REPEAT_DELAY;
    auto keyToAct = [&]() -> int16_t {
        double now = SteadySeconds();
        if (int16_t press = TakeKeyPress()) {
            heldKey = press;
            nextRepeat = now + MENU_REPEAT_DELAY;
            return press;
        }
        if (gnKeyCode == 0) {
            heldKey = 0;
            return 0;
        }
        if (gnKeyCode != heldKey) {
            // Held without a press of its own: new unless it is the system's repeat of the
            // key held since before a ClearKey.
            heldKey = gnKeyCode;
            nextRepeat = now + MENU_REPEAT_DELAY;
            return gnKeyCode == gnKeyDown ? 0 : gnKeyCode;
        }
        if (now < nextRepeat) return 0;
        nextRepeat += MENU_REPEAT_PACE;
        if (nextRepeat < now) nextRepeat = now + MENU_REPEAT_PACE; // a late pass does not burst
        return gnKeyCode;
    };
    // One pass of the loop: the result when the box is to close.
    auto pass = [&]() -> std::optional<int16_t> {
        switch (keyToAct()) {
        case KEY_RETURN:
        case KEY_NUMPAD0:
        case KEY_INSERT:
            if (stateOf(items, gnMouseIndex) == 0) return gnMouseIndex;
            break;
        case KEY_UP:
        case KEY_NUMPAD8:
            if (first < gnMouseIndex) --gnMouseIndex;
            break;
        case KEY_DOWN:
        case KEY_NUMPAD2:
            if (gnMouseIndex < last) ++gnMouseIndex;
            break;
        case KEY_ESCAPE:
            if (allowCancel == MENU_ESC_CANCELS) return MENU_CANCEL;
            break;
        default: break;
        }
        // A click counts even when its release came before this pass looked.
        int16_t button = gnMouseButton;
        if (gnMouseClick != 0) {
            button = gnMouseClick;
            if (gnMouseClickIndex >= 0) gnMouseIndex = gnMouseClickIndex;
            gnMouseClick = 0;
        }
        if (button == MB_LEFT && first <= gnMouseIndex && gnMouseIndex <= last &&
            items(gnMouseIndex).nState == 0)
            return gnMouseIndex;
        if (button == MB_RIGHT && allowCancel) return MENU_CANCEL;
        if (gnMode == MODE_END) return MENU_CLOSED;
        if (restartsSeen != idleRestarts) {
            restartsSeen = idleRestarts;
            start = wholeSeconds();
        }
        if (timeout && wholeSeconds() - start > *timeout) return MENU_TIMEOUT;
        if (gnMouseIndex != prev) {
            start = wholeSeconds(); // any move restarts the idle time
            if (gnMouseIndex < first) gnMouseIndex = first;
            if (gnMouseIndex > last) gnMouseIndex = last;
            redraw(prev, gnMouseIndex);
            redraw(gnMouseIndex, gnMouseIndex);
            prev = gnMouseIndex;
        }
        // Until an event, the idle timeout, or the held key's next repeat.
        double wake = timeout ? start + *timeout + 1 : WAIT_FOR_EVENTS;
        if (gnKeyCode != 0 && gnKeyCode == heldKey) wake = std::min(wake, nextRepeat);
        DoEventsUntil(wake);
        return std::nullopt;
    };
    std::optional<int16_t> result;
    while (!(result = pass())) {
    }
    redraw(prev, gnMouseIndex);
    redraw(gnMouseIndex, gnMouseIndex);
    redraw(gnMouseIndex, -1);
    gnMouseButton = 0;
    frmMAIN->PIC(0).SetVisible(false);
    return *result;
}
