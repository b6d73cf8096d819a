#include "game/screens/modOption.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "platform/Forms.h"

namespace {
// Row codes.
constexpr int16_t ROW_HP = 4, ROW_POINT = 5, ROW_MODE = 6, ROW_NANIDO = 10, ROW_BACK = 99;
// The settings window's row, ours, before the last.
constexpr int16_t ROW_SETTINGS = 20;

// The shown text of a value, or "" when it is outside its range.
std::string textOf(std::initializer_list<const char*> texts, int16_t value) {
    if (value < 0 || value >= int16_t(texts.size())) return "";
    return *(texts.begin() + value);
}

bool modeUnlocked() {
    return gtSetting.n1P(0) > 0;
}

// While a change is confirmed the box stays on screen with the new value, its cursor off
// until the next choice can be made: presses made meanwhile are kept for the rounds after,
// and a box hidden for each of them would stay away as long as they last.
void showChange(VbArray<tMenuItem>& items, int16_t row) {
    SetOptionMenu(items);
    frmMAIN->lblPIC(row).SetCaption(items(row).sCaption);
    frmMAIN->PIC(0).SetVisible(true);
}
} // namespace

void SetOptionMenu(VbArray<tMenuItem>& items) {
    const tSetting& s = gtSetting;
    items.ReDim(0, 5 + (modeUnlocked() ? 1 : 0));
    items(0) = {"～オプション～", -1, 0};
    items(1) = {"　体力　" + textOf({"１０", "２０", "４０"}, s.nHP), 0, ROW_HP};
    items(2) = {"　POINT " + textOf({"　１", "　２", "　３"}, s.nPoint), 0, ROW_POINT};
    items(3) = {" 難易度 " +
                    textOf({"VERY EASY", "EASY", "NORMAL", "HARD", "VERY HARD", "NEWTYPE", "HELL"},
                           s.nNanido),
                0, ROW_NANIDO};
    if (modeUnlocked())
        items(4) = {"　MODE　" + textOf({"固定", "ランダム"}, s.n1P(1)), 0, ROW_MODE};
    items(items.UBound() - 1) = {"　設定", 0, ROW_SETTINGS};
    items(items.UBound()) = {"　もどる", 0, ROW_BACK};
}

int16_t Main_Option() {
    LoadSE(1, "WAV\\SE0002.WAV");
    PlayMusic(2);
    int16_t row = 1;
    VbArray<tMenuItem> items;
    tSetting& s = gtSetting;
    // Cleared once: a press made while a change is confirmed counts for the next round.
    ClearKey();
    for (;;) {
        SetOptionMenu(items);
        row = SelectMenu(2, 16, 16, items, VB_FALSE, 0, row);
        if (gnMode == MODE_END) break;
        int16_t code = items(row).nCode;
        if (code != ROW_BACK) {
            if (code == ROW_HP)
                s.nHP = int16_t((s.nHP + 1) % 3);
            else if (code == ROW_POINT)
                s.nPoint = int16_t((s.nPoint + 1) % 3);
            else if (code == ROW_NANIDO)
                s.nNanido = int16_t((s.nNanido + 1) % 7);
            else if (code == ROW_MODE)
                s.n1P(1) = int16_t((s.n1P(1) + 1) % 2);
            showChange(items, row);
            PlaySE(1, 1);
            if (code == ROW_SETTINGS && gpShowSettings) gpShowSettings();
        }
        DoEvents();
        WaitTime(5);
        if (gnMode == MODE_END || code == ROW_BACK) break;
    }
    // Key set 2 belongs to player 1's panel.
    if (s.nKey(1) == 2) s.nKey(1) = 3;
    int16_t result = MODE_END;
    if (gnMode != MODE_END) {
        SaveSetting();
        PlaySE(1, 1);
        WaitTime(5);
        StopSE(1);
        StopMidi();
        result = MODE_TITLE;
    }
    frmMAIN->PIC(0).SetVisible(false);
    return result;
}
