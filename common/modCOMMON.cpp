#include "common/modCOMMON.h"
#include "common/StartValues.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Runtime.h"
#include "platform/Strings.h"
#include <cmath>

std::string gsInputQue;
int16_t gnKeyCode = 0;
int16_t gnMouseButton = 0;
int16_t gnMouseIndex = 0;
std::string gsKeyPress;
int16_t gnKeyDown = 0;
int16_t gnMouseClick = 0;
int16_t gnMouseClickIndex = -1;
int16_t gnSkipEnable = 0;
int16_t gnSkipFlg = 0;

namespace {
StartValues startValues(gsInputQue, gnKeyCode, gnMouseButton, gnMouseIndex, gsKeyPress, gnKeyDown,
                        gnMouseClick, gnMouseClickIndex, gnSkipEnable, gnSkipFlg);
} // namespace

bool (*gpClosing)() = nullptr;
bool (*gpWaitsShort)() = nullptr;

void modCOMMON_Reset() {
    startValues.Restore();
}

std::string PathJoin(const std::string& folder, const std::string& rel) {
    // Paths of this system use "/" as well as "\\" ("/" alone is the top folder): either
    // one at the joint is kept, and never doubled.
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    std::string r = rel;
    if (!r.empty() && separator(r[0])) r.erase(0, 1);
    if (!folder.empty() && separator(folder.back())) return folder + r;
    return folder + "\\" + r;
}

std::string GetFieldD(const std::string& line, int16_t n, const std::string& delim) {
    size_t start = 0;
    for (int field = 1;; ++field) {
        size_t comma = line.find(delim, start);
        if (comma == std::string::npos) return field == n ? line.substr(start) : "";
        if (field == n) return line.substr(start, comma - start);
        start = comma + delim.size();
    }
}

std::string GetField(const std::string& line, int16_t n) {
    return GetFieldD(line, n, ",");
}

void MakeDirs(const std::string& path) {
    // Typed paths on this system use "/"; they are walked like "\" ones.
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    if (p.empty() || p.back() != '\\') p += '\\';
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '\\') continue;
        std::string part = p.substr(0, i);
        if (!part.empty() && !FolderExists(part)) MakeFolder(part);
    }
}

std::string ShownPath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string GetWinDir() {
    return WindowsFolder();
}
int16_t IsWinNT() {
    return VB_TRUE;
}
std::string GetShortPath(const std::string& path) {
    return path;
}

namespace {
// Waits until `units` of 1/scale second have passed since the start, read as whole units.
void waitUnits(double scale, double startOffset, int n) {
    double start = std::nearbyint((SteadySeconds() - startOffset) * scale);
    const double until = (start + n) / scale; // on the program clock
    for (;;) {
        if (SteadySeconds() * scale - start >= n) break;
        if (gnSkipEnable == VB_TRUE && gnSkipFlg == VB_TRUE) break;
        if (gpClosing && gpClosing()) break; // the window closed: nothing is left to wait for
        DoEventsUntil(until);
    }
    DoEvents();
}

bool waitsShort() {
    return gpWaitsShort && gpWaitsShort();
}
} // namespace

void WaitTime(int16_t n) {
    waitUnits(10.0, waitsShort() ? 0.03 : 0.0, n);
}

void WaitTime100(int16_t n) {
    int wait = n;
    if (waitsShort()) wait = std::max(0, n - 3);
    waitUnits(100.0, 0.0, wait);
}

void WaitTime1000(int16_t n) {
    waitUnits(1000.0, 0.0, n);
}

int16_t TakeKeyPress() {
    if (gsKeyPress.size() < 2) return 0;
    int16_t key = int16_t(std::stoi(gsKeyPress.substr(0, 2), nullptr, 16));
    gsKeyPress.erase(0, 2);
    return key;
}

void WaitKey() {
    // A press of Enter or keypad 0, or a left click, counts even when it was let go before
    // this loop looked. In a scene that Esc may skip, the skip ends the wait too, as it
    // ends the timed waits: the scene is then left at its next statement.
    auto pressed = [] {
        for (int16_t key; (key = TakeKeyPress()) != 0;)
            if (key == KEY_RETURN || key == KEY_NUMPAD0) return true;
        bool click = gnMouseClick == MB_LEFT;
        gnMouseClick = 0;
        return click;
    };
    while (!(gnKeyCode == KEY_RETURN || gnKeyCode == KEY_NUMPAD0 || gnMouseButton == MB_LEFT ||
             (gpClosing && gpClosing()) || (gnSkipEnable != 0 && gnSkipFlg != 0) || pressed()))
        DoEventsUntil(WAIT_FOR_EVENTS); // only the player's events end it
    ClearKey();
}

void ClearKey() {
    gnMouseIndex = -1;
    gnKeyCode = 0;
    gnMouseButton = 0;
    gsInputQue = "";
    gsKeyPress = "";
    gnMouseClick = 0;
    gnMouseClickIndex = -1;
}

int16_t LoWord(int32_t v) {
    return int16_t(uint16_t(uint32_t(v) & 0xFFFF));
}
int16_t HiWord(int32_t v) {
    return int16_t(uint16_t(uint32_t(v) >> 16));
}
