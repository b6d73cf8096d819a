// The character select screen: cursors, key sets, the mouse and the picks.
#include "game/screens/TYPE_CHRSELECT.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/modMENU.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include <cmath>

VbArray<int16_t> gnSelChrIdx(0, 1);
VbArray<int16_t> gnSelSkillIdx(0, 1);
VbArray<int16_t> gnSelDecided(0, 1);

namespace {
// Stands after the three arrays because objects of one file are constructed in order: they are
// ready when they are handed over here.
StartValues startValues(gnSelChrIdx, gnSelSkillIdx, gnSelDecided);
} // namespace

void TYPE_CHRSELECT_Reset() {
    startValues.Restore();
}

namespace {
enum SelectAction : int16_t {
    ACT_NONE = 0,
    ACT_PREV_SKILL = 1,
    ACT_PREV_CHR = 2,
    ACT_NEXT_SKILL = 3,
    ACT_NEXT_CHR = 4,
    ACT_DECIDE = 5,
    ACT_CANCEL = 6, // the cancel keys: no effect here
    ACT_VARIANT = 7,
};
constexpr int16_t KEY_SETS = 4; // 0 keypad, 1 letters, 2 cursor keys and player 1's panel,
                                // 3 player 2's panel

constexpr int16_t letter(char c) {
    return int16_t(KEY_A + (c - 'A'));
}

// One event of the queue, as the main window writes it, with its key set and action.
struct SelectEvent {
    std::string text;
    int16_t keySet;
    int16_t action;
};
// The text is three characters wide, the step in which GetSelectKey cuts the queue: layer 7 gives
// M07, layer 12 gives M12.
SelectEvent click(int16_t layer, int16_t keySet, int16_t action) {
    return {"M" + Right("0" + Str(layer), 2), keySet, action};
}
SelectEvent key(int16_t code, int16_t keySet, int16_t action) {
    return {"K" + Right("0" + Hex(code), 2), keySet, action};
}

const std::vector<SelectEvent>& selectEvents() {
    static const std::vector<SelectEvent> table = [] {
        std::vector<SelectEvent> t;
        // Clicks on the panels: the card, "＜", "＞", "↑", "↓" and "決定" of each player.
        for (int16_t p = 0; p <= 1; ++p) {
            // Player 2 (p = 1) gets set 3 and base 10, so the card is layer 11 and the decide
            // button layer 19, the same 10 * player + layer that the panel code uses.
            int16_t set = int16_t(2 + p), base = int16_t(10 * p);
            t.push_back(click(int16_t(base + 1), set, ACT_VARIANT));
            t.push_back(click(int16_t(base + 2), set, ACT_PREV_CHR));
            t.push_back(click(int16_t(base + 3), set, ACT_NEXT_CHR));
            t.push_back(click(int16_t(base + 6), set, ACT_PREV_SKILL));
            t.push_back(click(int16_t(base + 7), set, ACT_NEXT_SKILL));
            t.push_back(click(int16_t(base + 9), set, ACT_DECIDE));
        }
        // These keys serve sets 0 to 2. Set 3 has only the clicks above, and set 1 has no key for
        // the variant.
        t.insert(t.end(),
                 {
                     key(letter('G'), 2, ACT_VARIANT),     key(KEY_SPACE, 2, ACT_DECIDE),
                     key(KEY_RETURN, 2, ACT_DECIDE),       key(KEY_ESCAPE, 2, ACT_CANCEL),
                     key(KEY_UP, 2, ACT_PREV_SKILL),       key(KEY_LEFT, 2, ACT_PREV_CHR),
                     key(KEY_DOWN, 2, ACT_NEXT_SKILL),     key(KEY_RIGHT, 2, ACT_NEXT_CHR),
                     key(letter('Z'), 1, ACT_DECIDE),      key(letter('X'), 1, ACT_CANCEL),
                     key(letter('T'), 1, ACT_PREV_SKILL),  key(letter('Y'), 1, ACT_PREV_SKILL),
                     key(letter('F'), 1, ACT_PREV_CHR),    key(letter('B'), 1, ACT_NEXT_SKILL),
                     key(letter('V'), 1, ACT_NEXT_SKILL),  key(letter('H'), 1, ACT_NEXT_CHR),
                     key(KEY_NUMPAD0 + 5, 0, ACT_VARIANT), key(KEY_NUMPAD0, 0, ACT_DECIDE),
                     key(KEY_INSERT, 0, ACT_DECIDE),       key(KEY_DECIMAL, 0, ACT_CANCEL),
                     key(KEY_DELETE, 0, ACT_CANCEL),       key(KEY_NUMPAD8, 0, ACT_PREV_SKILL),
                     key(KEY_NUMPAD4, 0, ACT_PREV_CHR),    key(KEY_NUMPAD2, 0, ACT_NEXT_SKILL),
                     key(KEY_NUMPAD6, 0, ACT_NEXT_CHR),
                 });
        return t;
    }();
    return table;
}

const SelectEvent* findEvent(const std::string& text) {
    for (const SelectEvent& e : selectEvents())
        if (e.text == text) return &e;
    return nullptr;
}

// The previous index, from the first to the last.
int16_t prevIndex(int16_t i, int16_t ub) {
    return i - 1 < 0 ? ub : int16_t(i - 1);
}
// The next index, from the last to the first.
int16_t nextIndex(int16_t i, int16_t ub) {
    // With ub = 4, index 4 goes to 5 % 5 = 0. An empty list has ub = -1, and the test keeps the
    // modulo from dividing by zero.
    return ub < 0 ? i : int16_t((i + 1) % (ub + 1));
}
} // namespace

// Changes the caller's variables in place and does not look whether the player has decided:
// GetSelectKey keeps decided players away from it.
void MoveSelect(int16_t& decided, int16_t& chrIdx, int16_t& variant, int16_t& skillIdx,
                int16_t action, int16_t ubChr, int16_t ubSkill) {
    switch (action) {
    case ACT_PREV_SKILL: skillIdx = prevIndex(skillIdx, ubSkill); break;
    case ACT_PREV_CHR: chrIdx = prevIndex(chrIdx, ubChr); break;
    case ACT_NEXT_SKILL: skillIdx = nextIndex(skillIdx, ubSkill); break;
    case ACT_NEXT_CHR: chrIdx = nextIndex(chrIdx, ubChr); break;
    case ACT_DECIDE:
        decided = VB_TRUE;
        PlaySE(1, 1);
        break;
    case ACT_VARIANT: variant = int16_t((variant + 1) % 3); break;
    default: break;
    }
}

// Boils the queue down to one action per key set, then gives each undecided human player the
// action of the set named in gtSetting. Two players with the same set both receive it.
int16_t GetSelectKey(const VbArray<int16_t>& kinds, int16_t ubChr, int16_t ubSkill) {
    // Seeded from the second: draws within one second repeat.
    Randomize(-std::floor(TimeOfDay()));
    // One action per key set; a later event of a set replaces an earlier one.
    int16_t action[KEY_SETS] = {};
    // Counts whole events only: 7 characters give n = 2, and the odd one is not read.
    size_t n = Len(gsInputQue) / 3;
    for (size_t k = 0; k < n; ++k) {
        const SelectEvent* e = findEvent(Mid(gsInputQue, long(3 * k + 1), 3));
        // Cancel counts as a later event too: an arrow followed by cancel in the same set moves
        // nothing.
        if (e) action[e->keySet] = e->action;
    }
    for (int16_t p = 0; p <= 1; ++p) {
        if (kinds(p) == KIND_AUTO) {
            // Rnd stays below 1, so the index lies within 0..ubChr: 0.6 with ubChr = 4 gives 2.4,
            // hence 2. The draw is made on every call, also while the other player is still
            // choosing.
            double r1 = Rnd(), r2 = Rnd();
            gnSelChrIdx(p) = CInt(r1 * ubChr);
            gnSelSkillIdx(p) = CInt(r2 * ubSkill);
            gnSelDecided(p) = VB_TRUE;
        } else if (kinds(p) == KIND_HUMAN && gnSelDecided(p) == VB_FALSE) {
            // A key set outside the four known ones (a hand-edited settings file) has no keys.
            int16_t set = gtSetting.nKey(p);
            if (set >= 0 && set < KEY_SETS)
                MoveSelect(gnSelDecided(p), gnSelChrIdx(p), gnSlotVar(p), gnSelSkillIdx(p),
                           action[set], ubChr, ubSkill);
        }
    }
    // Without this the same presses would be applied again on the next call.
    ClearKey();
    // Course and automatic players do not hold the select up; with no human player the first call
    // already returns 1.
    for (int16_t p = 0; p <= 1; ++p)
        if (kinds(p) == KIND_HUMAN && gnSelDecided(p) == VB_FALSE) return 0;
    return 1;
}

void SelectLoop(const VbArray<int16_t>& kinds, bool (*givenUp)()) {
    int16_t drawnChr[2], drawnSkill[2];
    for (int16_t p = 0; p <= 1; ++p) {
        // No cursor is ever -1, so the first round counts as moved and draws the cards although
        // nobody has pressed anything.
        drawnChr[p] = drawnSkill[p] = -1;
        gnSelChrIdx(p) = 0;
        gnSelSkillIdx(p) = 0;
        gnSelDecided(p) = VB_FALSE;
        // The variant has no cursor of its own: MoveSelect steps this slot value directly, so it
        // is set back together with the cursors.
        gnSlotVar(p) = 0;
        for (int16_t i = 1; i <= 9; ++i)
            frmMAIN->PIC(10 * p + i).SetVisible(kinds(p) == KIND_HUMAN);
    }
    int16_t ubChr = int16_t(gnUseChr.UBound()), ubSkill = int16_t(gnUseSkill.UBound());
    // Nothing to pick from: the slots keep what they hold.
    if (ubChr < 0 || ubSkill < 0) return;
    for (;;) {
        int16_t done = GetSelectKey(kinds, ubChr, ubSkill);
        bool moved = false;
        for (int16_t p = 0; p <= 1; ++p)
            moved = moved || gnSelChrIdx(p) != drawnChr[p] || gnSelSkillIdx(p) != drawnSkill[p];
        if (moved) {
            // Both cards are drawn again when either player's cursor moved. The variant is not
            // compared, as PutChrCard takes none.
            for (int16_t p = 0; p <= 1; ++p) {
                if (kinds(p) == KIND_HUMAN || kinds(p) == KIND_AUTO)
                    PutChrCard(p, gnUseChr(gnSelChrIdx(p)), gnUseSkill(gnSelSkillIdx(p)));
                drawnChr[p] = gnSelChrIdx(p);
                drawnSkill[p] = gnSelSkillIdx(p);
            }
        }
        // Comes after the drawing, so the last pick is on screen before the select ends, and
        // before the mode test, since the window can be closed while events are handled.
        DoEvents();
        if (gnMode == MODE_END || (givenUp && givenUp())) return;
        if (done == 1) {
            WaitTime(3);
            if (gnMode == MODE_END || (givenUp && givenUp())) return; // closed meanwhile
            // The cursors become characters and skills only here, after both tests for an early
            // end. A course opponent's cursors have stayed at 0, so that slot gets the first entry
            // of each list.
            for (int16_t p = 0; p <= 1; ++p) {
                gnSlotChr(p) = gnUseChr(gnSelChrIdx(p));
                gnSlotAbl(p, 3) = gnUseSkill(gnSelSkillIdx(p));
            }
            // The chosen variant takes effect for the course's player.
            if (gnSubMode == SUBMODE_1P) LoadBattleChr(gnSlotChr(0), gnSlotVar(0), 0);
            return;
        }
    }
}

void Main_ChrSelect() {
    // Lays the panels out hidden; SelectLoop then shows those of the human players.
    SetSelectPanel();
    LoadSE(1, "WAV\\SE0003.WAV");
    PlayMusic(3);
    VbArray<int16_t> kinds(0, 1);
    bool demo = gnSubMode == MODE_DEMO;
    kinds(0) = demo ? KIND_AUTO : KIND_HUMAN;
    kinds(1) = demo ? KIND_AUTO : KIND_COURSE;
    ClearKey();
    SelectLoop(kinds);
    WaitTime(5);
    StopSE(1);
    StopMidi();
    ClearKey();
}
