#include "game/top/TYPE_MAIN.h"
#include "common/frmFILESEL.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/battle/modENDING.h"
#include "game/battle/modPAUSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/duel/modDUEL.h"
#include "game/duel/modREFEREE.h"
#include "game/media/modCOLOURS.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/practice/modPRACTICE.h"
#include "game/screens/TYPE_CHRSELECT.h"
#include "game/screens/modLAYERS.h"
#include "game/screens/modOption.h"
#include "game/screens/modTitle.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/TYPE_STORY.h"
#include "game/script/modANIME.h"
#include "game/script/modCompile.h"
#include "game/script/modMENU.h"
#include "game/script/modSCRIPT.h"
#include "game/script/modSCRIPT_Scene.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modSTATS.h"
#include "game/windows/frmSETTINGS.h"
#include "game/windows/frmSTATS.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include <cstdio>

void ResetGameState() {
    // Common modules.
    modCOMMON_Reset();
    frmFILESEL_Reset();
    // Game state, start-up files, media, data.
    GameState_Reset();
    TYPE_INIT_Reset();
    modGRAPHIC_Reset();
    modWAVEMIX_Reset();
    modMIDI_Reset();
    modCOLOURS_Reset();
    TYPE_CHRDATA_Reset();
    // Scripts.
    modCompile_Reset();
    modSCRIPT_Reset();
    TYPE_SCRIPT_Reset();
    modSCRIPT_Scene_Reset();
    modANIME_Reset();
    modMENU_Reset();
    TYPE_STORY_Reset();
    // Battle (with its hit resolution and loop), statistics, course, screens.
    TYPE_BATTLE_Reset();
    modPAUSE_Reset();
    modSTATS_Reset();
    modKANAINPUT_Reset();
    modCOURSE_Reset();
    modPRACTICE_Reset();
    TYPE_CHRSELECT_Reset();
    frmSETTINGS_Reset();
    // The duel.
    modREFEREE_Reset();
    modDUEL_Reset();
}

namespace {
// The main window's keys for the battle and the typing. Pause, or P with Ctrl held (P alone
// is a letter of romaji), pauses a battle, and the game sees no press; F2 shows or hides the
// romaji guide and F4 switches the way of typing, once per press, not per repeat.
bool battleKey(int16_t keyCode) {
    if (keyCode == KEY_PAUSE || (keyCode == KEY_A + ('P' - 'A') && gnKeyDown == KEY_CONTROL)) {
        if (PauseAllowed()) {
            PauseBattle();
            return true;
        }
    }
    if (keyCode == KEY_F2) {
        ToggleRomajiGuide();
    } else if (keyCode == KEY_F4 && keyCode != gnKeyDown) {
        ToggleInputMethod();
    }
    return false;
}

// The person's entry box composes romaji into the kana of the word being typed; in kana
// mode it composes from the keys' places instead, with no input method.
void setUpEntryBox(TextBox& box) {
    box.onChange = TypeEntryChange;
    box.onKeyPress = [](const KeyEvent& k) {
        return TypeEntryKey(int16_t(k.key), k.command ? 0 : k.position, k.shift);
    };
    box.SetInputMethod(InputMethod() != INPUT_KANA);
}

// The ginit statement's screens: 0 every layer cleared, text cell hidden; 1 every layer
// cleared, text cell shown; 2 nothing cleared, text cell shown; 3 the title's layers; 4 the
// select panel.
void screenInit(int16_t kind) {
    switch (kind) {
    case 0:
        InitBattle();
        SetBattleLayout();
        break;
    case 1:
        InitBattle();
        SetBattleLayout(std::nullopt, true);
        break;
    case 2:
        InitBattle();
        SetBattleLayout(true, true);
        break;
    case 3: InitGamen(true); break;
    case 4: SetSelectPanel(true, true); break;
    }
}

// The lower layers' seams, set before anything runs: what the start-up files ask of the
// battle, the pictures and the scenario table, the story's battles, and what the main
// window's keys, clicks, timer and close ask of the battle, the typing, the sound and the
// settings and statistics windows.
const bool seamsSet = [] {
    gpApplyKeptChrPoints = ApplyKeptChrPoints;
    gpBuildScenario = BuildScenario;
    gpForgetWords = [] {
        gnWordCount = 0;
        gnWordPerLevel = 0;
    };
    gpFindPicFile = FindPicFile;
    gpSetBack = SetBack;
    gpInputTaken = PauseTakesInput;
    gpKeyTaken = battleKey;
    gpSetUpEntryBox = setUpEntryBox;
    gpFocusChange = PauseOnFocusChange;
    gpMusicTimer = tmrMUSIC_Timer;
    gpScreenInit = screenInit;
    gpFlashScreen = FlashScreen;
    gpSideHP = [](int16_t side) -> int16_t& { return gnHP(side); };
    gpEnding = [](int16_t musicNo) { RunEnding(-1, musicNo); };
    gpLoadSettings = LoadFrmSETTINGSValues;
    gpToggleStats = ToggleFrmSTATS;
    gpShowSettings = ShowFrmSETTINGS;
    gpCloseSound = [] {
        StopMidi();
        CloseMixer();
    };
    gpStoryBattle = [](int16_t winsNeeded, int16_t turnLimit, const std::string(&alg)[2]) {
        gnWinsNeeded = winsNeeded;
        gnTurnLimit = turnLimit;
        for (int side = 0; side <= 1; ++side) gsAlgOverride(side) = alg[side];
        return Main_Battle();
    };
    return true;
}();

// The outer size of the window in twips, and the client area a window of that size has.
constexpr double WINDOW_WIDTH_TWIPS = 8820;
constexpr double WINDOW_HEIGHT_TWIPS = 6570;
constexpr int CLIENT_WIDTH = 582;
constexpr int CLIENT_HEIGHT = 413;

void reportMainError(const RuntimeError& e) {
    MsgBox("Main:\r\n" + e.description, MB_CRITICAL, "エラー発生");
}

// Runs one statement of Main under its handler: a failure is reported and the next
// statement runs.
bool Guard(const std::function<void()>& statement) {
    return Try(statement, reportMainError);
}

void placeWindow() {
    int tppx = TwipsPerPixelX(), tppy = TwipsPerPixelY();
    double screenW = double(ScreenWidthPx()) * tppx, screenH = double(ScreenHeightPx()) * tppy;
    double left = (screenW - WINDOW_WIDTH_TWIPS) / 2, top = (screenH - WINDOW_HEIGHT_TWIPS) / 2;
    Form& f = frmMAIN->form;
    f.SetClientSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    f.MoveTo(int(left / tppx), int(top / tppy));
    f.Show();
}
} // namespace

void OpenDocument(int16_t mode) {
    std::string target = mode == MODE_MANUAL
                             ? GetShortPath(PathJoin(gsDataPath, gsProject + "\\man.html"))
                             : std::string(WEB_ADDRESS);
    // Started on its own. When the system has nothing to open it with, the player is told
    // what to open by hand.
    if (!OpenWithDesktop(target)) {
        std::string what = mode == MODE_MANUAL ? "マニュアル" : "ＷＥＢサイト";
        std::string shown = mode == MODE_MANUAL ? HostPath(target) : target;
        MsgBox(what + "を開けませんでした。\r\n" + shown + "\r\nを、ブラウザなどで開いてください。",
               MB_EXCLAMATION);
    }
    gnMode = MODE_TITLE;
}

// A screen that fails has no next mode to give: the title comes next.
static void runScreen(int16_t (*screen)()) {
    if (!Guard([&] { gnMode = screen(); }) && gnMode != MODE_END) gnMode = MODE_TITLE;
}

void RunMode() {
    switch (gnMode) {
    case MODE_START:
        Guard(CreateLayers);
        Guard(GetTextList);
        // A duel named on the command line starts at once.
        gnMode = gtDuelStart.nHow != DUEL_LOBBY ? MODE_DUEL : MODE_TITLE;
        break;
    case MODE_TITLE: runScreen(Main_Title); break;
    case MODE_DEMO:
        gnMode = MODE_COURSE;
        gnSubMode = MODE_DEMO;
        break;
    case MODE_COURSE: runScreen(Main_Course); break;
    case MODE_DUEL: runScreen(Main_Duel); break;
    case MODE_OPTION: runScreen(Main_Option); break;
    case MODE_PRACTICE: runScreen(Main_Practice); break;
    case MODE_MANUAL:
    case MODE_WEB:
        Guard([] { OpenDocument(gnMode); });
        gnMode = MODE_TITLE;
        break;
    case MODE_END:
        Guard(StopMidi);
        Guard(CloseMixer);
        EndProgram(0);
    default: break;
    }
}

void Main() {
    // A second start brings the running game forward instead; one started for a duel
    // (--host, --join, --room) runs beside it, so that two can duel on one desktop.
    bool duel = gtDuelStart.nHow != DUEL_LOBBY;
    if (!duel && !AcquireInstanceLock("keyduel")) {
        std::fputs(AskRunningInstance("keyduel")
                       ? "keyduel: already running; its window was brought to the front\n"
                       : "keyduel: already running\n",
                   stderr);
        return;
    }
    if (!duel)
        ListenForInstances("keyduel", [] {
            if (frmMAIN && frmMAIN->form.Visible()) frmMAIN->form.Show();
        });
    Guard(ApplyInputMethodArg); // --input becomes the setting
    Guard([] { LoadStartup(); });
    Guard([] { LoadProject(); });
    Guard([] { OpenMixer(); });
    Guard([] { LoadChrRoster(); });
    Guard([] { InitSkillNames(); });
    Guard([] {
        for (int i = 0; i <= 1; ++i) {
            gnLoadedChrNo(i) = -1;
            gnLoadedChrVar(i) = -1;
        }
    });
    Guard([] { LoadFrmMAIN(); });
    Guard([] { frmMAIN->form.SetCaption(MAIN_CAPTION); });
    Guard(placeWindow);
    gnMode = 0;
    for (;;) {
        RunMode();
        DoEvents();
    }
}
