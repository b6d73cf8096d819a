// The battle loop: set-up, rounds, exchanges, the winner.
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modANIME.h"
#include "game/typing/modSTATS.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"

int16_t gnWinsNeeded = 1;
int16_t gnSkipEvent = VB_FALSE;
int16_t gnRivalFlg = VB_FALSE;
VbArray<std::string> gsAlgOverride{0, 1};

namespace {
StartValues startValues(gnWinsNeeded, gnSkipEvent, gnRivalFlg, gsAlgOverride);
} // namespace

namespace {

constexpr uint32_t TITLE_RED = 0xFF0000;
constexpr int16_t DEMO_EXCHANGES = 30; // a round of the idle demo has at most this many

// A file of the project folder, relative to the data folder (as the sound slots take it).
std::string projectFile(const std::string& name) {
    return gsProject + "\\" + name;
}

bool projectFileExists(const std::string& name) {
    return FileExists(PathJoin(gsDataPath, projectFile(name)));
}

// Empties sound slots 1 and 2 before an announcement.
void stopVoices() {
    StopSE(1);
    StopSE(2);
    gnSEOK(1) = VB_FALSE;
    gnSEOK(2) = VB_FALSE;
}

void loadAndPlay(int16_t slot, const std::string& relPath) {
    LoadSE(slot, relPath);
    PlaySE(slot, slot);
}

void loadAnimeScripts() {
    for (int16_t s = 0; s <= 1; ++s) {
        if (gnLoadedChrNo(s) == gnSlotChr(s) && gnLoadedChrVar(s) == gnSlotVar(s)) continue;
        tScript& scr = gtBattleScr(s);
        LoadAnimeScript(gnSlotChr(s), gnSlotVar(s), scr.nLabel, scr.nCode, scr.sText, s, 0);
        // The one-player course also has the player's opening talks.
        if (s == 0 && gnSubMode == SUBMODE_1P)
            LoadAnimeScript(gnSlotChr(0), gnSlotVar(0), gtDemoScr.nLabel, gtDemoScr.nCode,
                            gtDemoScr.sText, 0, -1);
    }
}

void printWait() {
    Surface& win = frmMAIN->form.surface();
    SetFont(-1, 15);
    win.foreColor = 0xFFFFFF;
    win.currentX = 270;
    win.currentY = 360;
    win.Print("WAIT");
    frmMAIN->form.Refresh();
}

void printRoundTitles(int16_t round) {
    int16_t field = gnLayer(1);
    SetFont(field, 18);
    PrintOutlined("ROUND" + Str(round), 204, 20, TITLE_RED, field);
    SetFont(field, 12);
    if (gnRivalFlg) PrintOutlined("- RIVAL BATTLE -", 176, 120, TITLE_RED, field);
    SetFont(field, 12);
    std::string line = gnSubMode == MODE_DUEL ? "- NET BATTLE -"
                       : gnIsChallenge        ? "- STAGE " + Str(gnStage) + " -"
                                              : "- " + gsCourseName(0) + " COURSE -";
    PrintOutlined(line, int16_t(240 - 4 * long(Len(line))), 100, 0x000000, field);
    frmMAIN->PIC(field).Refresh();
}

void announceRound(int16_t round) {
    if (!projectFileExists("NV0000.WAV")) return;
    stopVoices();
    loadAndPlay(1, projectFile("NV0000.WAV"));
    WaitTime(10);
    loadAndPlay(2, projectFile("NV" + ZeroPad(round, 4) + ".WAV"));
}

void announceFight() {
    WaitTime(8);
    int16_t field = gnLayer(1);
    SetFont(field, 18);
    PrintOutlined("ＦＩＧＨＴ", 180, 40, TITLE_RED, field);
    frmMAIN->PIC(field).Refresh();
    bool voice = projectFileExists("NV0009.WAV");
    if (voice) {
        StopSE(1);
        StopSE(2);
        loadAndPlay(1, projectFile("NV0009.WAV"));
        WaitTime(10);
    }
    WaitTime(10);
    if (voice) {
        StopSE(1);
        gnSEOK(1) = VB_FALSE;
    }
}

// The program is closing, or the other player of a duel is gone: the battle ends.
bool closing() {
    return gnMode == MODE_END || (gnTypist == TYPIST_REMOTE && gtTypist.lost && gtTypist.lost());
}

// The idle demo was ended by a key or a click (the window's handlers set the skip).
bool demoEnded() {
    return gnSubMode == MODE_DEMO && gnSkipFlg == VB_TRUE;
}

// Whether Enter was pressed since the last look. The presses are taken: the race reads the
// entry box, not the keys.
bool enterPressed() {
    bool enter = false;
    for (int16_t key; (key = TakeKeyPress()) != 0;) enter = enter || key == KEY_RETURN;
    return enter;
}

// The race: the typing poll every 50 ms, yielding between polls so the window stays live.
// Enter going down cuts the wait short, so that a quick tap is judged at once. A typist who
// rolls from the last letter onto Enter lets the letter go at once, and any key's release
// clears gnKeyCode: an Enter among the kept presses is judged all the same.
void runRace() {
    bool enter = false;
    while (!closing() && !demoEnded()) {
        // Only a press of Enter sends the entry. A held Enter repeats its key-down, and each
        // repeat would judge the entry again: every one a miss on the empty entry of the word
        // drawn again.
        if (enter || enterPressed())
            gnKeyCode = KEY_RETURN;
        else if (gnKeyCode == KEY_RETURN)
            gnKeyCode = 0;
        enter = false;
        if (PollTyping() != 0) return;
        // Against the other player of a duel the poll also shows its keys as they come: it
        // runs every 5 ms.
        double until = SteadySeconds() + (gnTypist == TYPIST_REMOTE ? 0.005 : 0.05);
        while (SteadySeconds() < until && !enter && !closing() && !demoEnded()) {
            DoEventsUntil(until);
            enter = enterPressed();
        }
    }
}

} // namespace

void TYPE_BATTLE_Main_Reset() {
    startValues.Restore();
}

int16_t Main_Battle() {
    tFrmMAIN& m = *frmMAIN;
    std::string phase;
    // A step that fails is reported with the phase of the battle, and the battle goes on.
    auto step = [&phase](const std::function<void()>& what) {
        Try(what, [&phase](const RuntimeError& e) {
            // The set-up has no phase: its name is not followed by an empty one.
            MsgBox("Main_Battle:" + (phase.empty() ? "" : phase + ":") + e.description, MB_OKONLY);
        });
    };
    int16_t result = -1;
    // The idle demo ends at the first key or click, wherever it is (see demoEnded); one
    // made before the battle began ends it too.
    if (gnSubMode == MODE_DEMO) {
        gnSkipEnable = VB_TRUE;
        gnSkipFlg = Flag(!gsInputQue.empty() || gnMouseButton != 0);
    }

    // Set-up.
    phase = "INIT";
    step(InitBattle);
    step(loadAnimeScripts);
    step(LoadBattlePics);
    for (int16_t s = 0; s <= 1; ++s)
        step([s] {
            gnLoadedChrNo(s) = gnSlotChr(s);
            gnLoadedChrVar(s) = gnSlotVar(s);
            // A story battle may give a side its own way of fighting.
            if (!gsAlgOverride(s).empty()) gsChrAlg(s) = Trim(gsAlgOverride(s));
        });
    // The idle demo loads slot 0 without the player's opening talks: the slot counts as not
    // loaded, so that the course after the demo loads its fighter's talks with the script.
    if (gnSubMode == MODE_DEMO) gnLoadedChrNo(0) = -1;
    step(LoadWordFile);
    step(ResetTypeFrame);
    ClearKey();
    // The duel's battle starts on both screens at once: no wait for a key there.
    if (gnSubMode != MODE_DEMO && gnSubMode != MODE_DUEL && gtSetting.nWait == 1) {
        step(printWait);
        WaitKey();
        step([&m] {
            m.form.surface().Cls();
            m.form.Refresh();
        });
    }
    if (closing()) return -1;
    step([&m] { m.lblLOADING->SetVisible(false); });
    step([] { SetBattleLayout(); });
    DoEvents();
    step([] { PlayMusic(gnSlotAbl(0, 3) == 8 ? gnSlotBgm(0) : gnSlotBgm(1)); });

    // Rounds.
    int16_t round = 1;
    do {
        phase = "INIT";
        step(InitRound);
        if (round == 1) {
            step([] {
                if (gnSkipEvent == VB_FALSE && gnSubMode == SUBMODE_1P &&
                    gnDemoLabel(gnSlotChr(1)) != -1) {
                    gnSkipEnable = VB_TRUE;
                    gnLRFLG = 0;
                    RunAnimeScript(gtDemoScr.nLabel, gtDemoScr.nCode, gtDemoScr.sText,
                                   gnDemoLabel(gnSlotChr(1)));
                    gnSkipEnable = VB_FALSE;
                    gnLRFLG = 2;
                    PutGamenBtl();
                } else {
                    PutGamenBtl(true);
                }
            });
            gnSkipEvent = VB_FALSE;
        } else {
            step([] { PutGamenBtl(); });
        }
        step([round] { printRoundTitles(round); });
        step([round] { announceRound(round); });
        step(announceFight);
        if (closing()) break;

        // Exchanges.
        bool demoOver = false;
        for (;;) {
            phase = "ABORT";
            gnTurn = Add16(gnTurn, 1);
            if (gnSubMode == MODE_DEMO && (demoEnded() || !gsInputQue.empty() ||
                                           gnMouseButton != 0 || gnTurn > DEMO_EXCHANGES)) {
                demoOver = true;
                break;
            }
            DoEvents();
            if (closing()) break;
            step([] { loadAndPlay(2, "WAV\\SE0003.WAV"); });
            WaitTime(3);
            step([] { PutGamenBtl(); });
            step(InitExchange);
            ClearKey();

            phase = "SELECT";
            step(runRace);
            if (closing() || demoEnded()) break;
            step([] { loadAndPlay(1, "WAV\\SE0013.WAV"); });
            WaitTime(10);
            StopSE(1);
            if (demoEnded()) break;

            phase = "CALC";
            step([] {
                if (gnTypist == TYPIST_REMOTE && gtTypist.calcDamage)
                    gtTypist.calcDamage();
                else
                    CalcDamage();
            });
            if (closing()) break;
            WaitTime(2);
            if (demoEnded()) break; // before the animation, whose run forgets the skip
            step([] {
                if (gnLRFLG == 0 || gnLRFLG == 1) {
                    int16_t side = gnLRFLG;
                    tScript& scr = gtBattleScr(side);
                    RunAnimeScript(scr.nLabel, scr.nCode, scr.sText,
                                   gtCommand(side, gnWazaNo).nScrNo);
                } else {
                    BlockEffect();
                }
            });
            step(PutHPGauge);
            if (closing()) break;
            step(CheckRevive);
            step(CheckTurnLimit);
            if (gnBattleEnd == VB_TRUE) {
                step(PlayLoseVoice);
                break;
            }
            WaitTime(3);
            if (closing()) break;
        }
        if (demoOver || gnSubMode == MODE_DEMO || closing()) break;

        // The round's winner.
        step([&] {
            gnTotalWin(gnLRFLG) += 1;
            gnRoundWin(gnLRFLG) = Add16(gnRoundWin(gnLRFLG), 1);
        });
        round = Add16(round, 1);
        step(PutRoundStar);
        bool won = false;
        step([&] { won = gnRoundWin(gnLRFLG) >= gnWinsNeeded; });
        if (won) {
            result = gnLRFLG;
            break;
        }
    } while (!closing());

    StatsBattleEnd(result); // the person's typing figures go into the history
    if (gnSubMode == MODE_DEMO) {
        gnSkipEnable = VB_FALSE;
        gnSkipFlg = VB_FALSE;
    }

    // End.
    step(StopMidi);
    WaitTime(8);
    gsAlgOverride(0) = "";
    gsAlgOverride(1) = "";
    step([&m] {
        m.picPOINT(0).SetVisible(false);
        m.picPOINT(1).SetVisible(false);
        m.fraTYPES->SetVisible(false);
    });
    return result;
}
