#include "game/battle/modCOURSE.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modENDING.h"
#include "game/core/GameState.h"
#include "game/core/frmDEBUG.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/TYPE_CHRSELECT.h"
#include "game/screens/modLAYERS.h"
#include "game/script/TYPE_STORY.h"
#include "game/script/modMENU.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include <cmath>
#include <vector>

int16_t gnLastStage = 4;
std::string gsChallengeList;
int32_t gnSkillWinCnt = 0;

namespace {
StartValues startValues(gnLastStage, gsChallengeList, gnSkillWinCnt);
} // namespace

namespace {
constexpr int16_t STAFF_ROLL_MUSIC = 23;
constexpr int16_t WIN_MUSIC = 5;
constexpr int16_t STAGE_FLAGS = 32;
constexpr int16_t RIVAL_STAGE = 5;
constexpr int16_t LAST_CHR = 63;         // the game's characters are 0..63
constexpr uint32_t PANEL_INK = 0x000001; // the status panel's near-black
constexpr double WIN_MSG_SECONDS = 14;
constexpr double VERSUS_SECONDS = 1.5;

// A stage's entry: six characters, two each for the character, the variant and the skill.
std::string stageField(const std::string& stages, int16_t stage, int part) {
    return Mid(stages, (stage - 1) * 6 + 1 + 2 * part, 2);
}

int16_t numberOf(const std::string& text) {
    return CInt(Val(text));
}

// A number drawn from 0 to the last index of a list, by the runtime's generator.
int16_t drawUpTo(const VbArray<int16_t>& list) {
    return CInt(Rnd() * list.UBound());
}

bool usable(int16_t chr) {
    return Mid(gsChrUse, chr + 1, 1) == "1";
}

// Characters that a stage of the string names itself, except the player's rival.
std::vector<int16_t> fixedOpponents(const std::string& stages) {
    std::vector<int16_t> fixed;
    int16_t rival = numberOf(gsChrRival(0));
    for (int16_t st = 1; (st - 1) * 6 < long(Len(stages)); ++st) {
        std::string c = stageField(stages, st, 0);
        if (c == "??") continue;
        int16_t n = numberOf(c.empty() ? "00" : c);
        if (n != rival) fixed.push_back(n);
    }
    return fixed;
}

// A "??" opponent: usable and not another stage's fixed opponent. When no such character
// is left, a usable one may come again; with none usable at all, the first of the list.
int16_t drawOpponent(const std::string& stages) {
    std::vector<int16_t> fixed = fixedOpponents(stages);
    auto free = [&](int16_t n) {
        for (int16_t f : fixed)
            if (f == n) return false;
        return true;
    };
    int16_t last = int16_t(gnUseChr.UBound());
    bool anyFree = false, anyUsable = false;
    for (int16_t n = 0; n <= last; ++n) {
        anyUsable = anyUsable || usable(n);
        anyFree = anyFree || (usable(n) && free(n));
    }
    if (!anyUsable) return gnUseChr.Empty() ? 0 : gnUseChr(gnUseChr.LBound());
    for (;;) {
        int16_t n = drawUpTo(gnUseChr);
        if (usable(n) && (!anyFree || free(n))) return n;
    }
}

// The debug window's character number for a slot, when its box holds one (0..63).
void debugChr(int16_t slot) {
    std::string text = Trim(frmDEBUG->txtCHR(slot).Text());
    Try([&] {
        double v = NumberOf(text);
        if (v >= 0 && v <= 63 && v == std::floor(v)) gnSlotChr(slot) = int16_t(v);
    });
}

bool confirmPressed() {
    return gnMouseButton == MB_LEFT || gnKeyCode == KEY_RETURN || gnKeyCode == KEY_NUMPAD0;
}

PictureBox& battleField() {
    return frmMAIN->PIC(gnLayer(1));
}
} // namespace

void modCOURSE_Reset() {
    startValues.Restore();
}

void SetChallengeList() {
    gsChallengeList = "20,10,30,00,00,00";
}

void GetStageChr(int16_t stage, int16_t& chrNo, int16_t& variant, int16_t& skill) {
    const std::string& stages = gsCourseStages(0);
    if (gtSetting.n1P(1) == 1) {
        chrNo = drawUpTo(gnUseChr);
        skill = drawUpTo(gnUseSkill);
        return;
    }
    gnRivalFlg = VB_FALSE;
    std::string c = stageField(stages, stage, 0);
    if (c.empty()) c = "00";
    chrNo = c == "??" ? drawOpponent(stages) : numberOf(c);

    if (stage == RIVAL_STAGE && gnTotalWin(1) <= 3 && gnSkillWinCnt >= 3 &&
        gtFlgData.nFlg(101 + gnSlotChr(0)) == 1) {
        gnRivalFlg = VB_TRUE;
        chrNo = numberOf(gsChrRival(0));
    }
    if (gnIsChallenge == VB_TRUE) {
        gnRivalFlg = VB_FALSE;
        chrNo = numberOf(GetField(gsChallengeList, stage));
    } else if (c != "??" && gnRivalFlg == VB_FALSE && (chrNo < 0 || chrNo > LAST_CHR)) {
        // No character has that number: fought, it would be a ghost with a box at every
        // step. The line is reported once and the stage's opponent drawn as for "??".
        ReportCourseLine(0, "対戦キャラ " + std::to_string(chrNo) + " はいません（0～" +
                                std::to_string(LAST_CHR) + "）。相手は抽選します。");
        chrNo = drawOpponent(stages);
    }

    std::string v = stageField(stages, stage, 1);
    variant = v.empty() || v == "??" ? 0 : numberOf(v);
    std::string k = stageField(stages, stage, 2);
    skill = k.empty() || k == "??" ? drawUpTo(gnUseSkill) : numberOf(k);
}

int16_t AskContinue() {
    LoadSE(1, "WAV\\SE0004.WAV");
    PictureBox& field = battleField();
    SetFont(gnLayer(1), 18);
    PrintOutlined("コンティニュー？", 144, 20, 0x0000FF, gnLayer(1));
    field.Refresh();
    PictureBox& panel = frmMAIN->PIC(4);
    SetFont(4, 16);
    // A key still down from the battle does not answer for the player.
    ClearKey();

    int16_t counter = 11;
    bool first = true;
    long lastTick = 0;
    for (;;) {
        long now = long(std::floor(TimeOfDay()));
        if (first || now != lastTick) {
            if (first) PlaySE(1, 1);
            first = false;
            lastTick = now;
            counter -= 1;
            if (counter < 0) break;
            Surface& s = panel.surface();
            s.Box(255, 0, 304, 49, PANEL_INK);
            s.FillBox(256, 1, 303, 48, 0xFFFFFF);
            panel.SetForeColor(0x000000);
            s.currentX = 267;
            s.currentY = 20;
            s.Print(ZeroPad(counter, 2));
            panel.Refresh();
        }
        if (confirmPressed()) {
            gnScore(0) += 1;
            break;
        }
        if (gnMode == MODE_END) break;
        DoEventsUntil(SteadySeconds() +
                      (1 - (TimeOfDay() - std::floor(TimeOfDay())))); // the next tick
    }
    StopSE(1);
    if (gnMode == MODE_END) return -1;
    if (counter >= 0) return 1;

    SetFont(gnLayer(1), 18);
    PrintOutlined("ＧＡＭＥ　ＯＶＥＲ", 132, 50, 0xFF0000, gnLayer(1));
    field.Refresh();
    WaitTime(15);
    return 0;
}

void ShowWinMsg() {
    int16_t w = gnLRFLG == 1 ? 1 : 0;
    for (int n = 0; n <= 20; ++n) frmMAIN->PIC(n).SetBorder(false);
    ClearLayers(0xFF8080);

    int16_t c = gnSlotChr(w);
    PictureBox& portrait = frmMAIN->PIC(1);
    portrait.Move(200, 30, 160, 220);
    BitBlt(portrait.surface(), 0, 0, 160, 220, frmMAIN->PIC(101).surface(), (c % 6) * 160,
           (c / 6) * 220, ROP_COPY);
    portrait.SetVisible(true);
    portrait.Refresh();

    LoadChrMsg(w, c, gnSlotChr(1 - w));

    PictureBox& msg = frmMAIN->PIC(2);
    msg.SetBackColor(0x000000);
    msg.SetForeColor(0xFFFFFF);
    msg.Move(120, 260, 320, 80);
    msg.SetVisible(true);
    InitTextCell(msg, 10);
    SetFont(2, 12);
    for (int i = 1; i <= 3; ++i) {
        msg.surface().currentX = 6;
        msg.surface().currentY = 10 + 20 * (i - 1);
        msg.surface().Print(gsChrMsg(w, i));
    }
    msg.Refresh();

    PlayMusic(WIN_MUSIC);
    // The key that typed the winning word does not dismiss the message unseen.
    ClearKey();
    double start = SteadySeconds();
    while (!confirmPressed() && SteadySeconds() - start <= WIN_MSG_SECONDS && gnMode != MODE_END)
        DoEventsUntil(start + WIN_MSG_SECONDS);
    ClearKey();
    StopMidi();
}

bool ShowVersus() {
    SetSelectPanel(false);
    for (int16_t s = 0; s <= 1; ++s) PutChrCard(s, gnSlotChr(s), gnSlotAbl(s, 3));
    ShowSelectPanel(true);
    // The Enter that decided the select does not skip the screen unseen.
    ClearKey();
    bool demo = gnSubMode == MODE_DEMO;
    auto goOn = [demo] {
        return confirmPressed() || (demo && (!gsInputQue.empty() || gnMouseButton != 0));
    };
    double start = SteadySeconds();
    while (!goOn() && SteadySeconds() - start < VERSUS_SECONDS && gnMode != MODE_END) DoEvents();
    bool pressed = goOn();
    ClearKey();
    return pressed;
}

int16_t Main_Course() {
    bool shown[STAGE_FLAGS + 1] = {};
    if (gnIsChallenge == VB_TRUE) SetChallengeList();
    gnLastStage = 4;
    int16_t stage = 1;
    gnTurnLimit = 0;
    gnWinsNeeded = int16_t(gtSetting.nPoint + 1);
    for (int s = 0; s <= 1; ++s) {
        gnScore(s) = 0;
        gsAlgOverride(s) = "";
        gnTotalWin(s) = 0;
    }
    gnSkillWinCnt = 0;
    gnSkillEvent = VB_FALSE;
    // A new course: its first select draws the chosen character's course line; from there
    // on the course keeps it, through the select again after a continue at stage 1.
    gnStage = 0;

    for (;;) {
        if (stage == 1) {
            Main_ChrSelect();
            if (gnMode == MODE_END) break;
            // The player's select has drawn the course line. The idle demo's select loads
            // no fighter: its fighter's line is drawn by the load below, for the demo's own
            // title line.
            if (gnSubMode != MODE_DEMO) gnStage = stage;
        }
        if (gnSubMode == SUBMODE_1P) {
            int16_t chr = 0, variant = 0, skill = 0;
            GetStageChr(stage, chr, variant, skill);
            gnSlotChr(1) = chr;
            gnSlotVar(1) = variant;
            gnSlotAbl(1, 3) = skill;
        }
        if (frmDEBUG && frmDEBUG->form.Visible())
            for (int16_t s = 0; s <= 1; ++s) debugChr(s);
        for (int16_t s = 0; s <= 1; ++s) LoadBattleChr(gnSlotChr(s), gnSlotVar(s), s);

        // A key in the idle demo's versus screen ends the demo, as one in its battle does.
        if (ShowVersus() && gnSubMode == MODE_DEMO) break;
        if (gnMode == MODE_END) break;

        // The idle demo plays no story: nobody is there to read it.
        bool storyStage = stage == 1 || stage == 4 || stage == 6;
        if (gnIsChallenge == VB_FALSE && gnSubMode == SUBMODE_1P && storyStage && !shown[stage]) {
            SleepMs(500);
            PlayStoryFile(stage);
            shown[stage] = true;
            gsBackName = "";
            if (gnMode == MODE_END) break;
        }

        gnStage = stage;
        int16_t r = Main_Battle();
        if (r == -1 || gnSubMode == MODE_DEMO) break;
        if (r == 0) {
            if (gnSkillEvent == VB_TRUE) gnSkillWinCnt += 1;
            ShowWinMsg();
            stage += 1;
            if (stage > gnLastStage) {
                Ending(STAFF_ROLL_MUSIC);
                break;
            }
            if (gnMode == MODE_END) break;
        } else {
            if (AskContinue() != 1) break;
            gnSkipEvent = VB_TRUE;
        }
    }
    return gnMode == MODE_END ? MODE_END : MODE_TITLE;
}
