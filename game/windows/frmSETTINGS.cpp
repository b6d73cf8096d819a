#include "game/windows/frmSETTINGS.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modPAUSE.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "game/media/modCOLOURS.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/typing/modKANAINPUT.h"
#include "game/windows/frmSTATS.h"
#include "platform/Clock.h"
#include "platform/Midi.h"
#include "platform/Strings.h"
#include "platform/WaveMix.h"
#include <algorithm>
#include <cstdlib>
#include <string>

int16_t gnMusicVolume = 100;
int16_t gnEffectVolume = 100;

namespace {
StartValues startValues(gnMusicVolume, gnEffectVolume);
} // namespace

tFrmSETTINGS* frmSETTINGS = nullptr;

namespace {
constexpr int WIDTH = 400;   // the window's client width at scale 1
constexpr int ROW = 28;      // one row of controls
constexpr int VALUE_X = 132; // where the controls of a row start
constexpr int GAME_WIDTH = 582, GAME_HEIGHT = 413; // the main window at scale 1

// A percentage from keyduel.ini: a value that is not a number keeps the default (a slip in
// the file must not silence the game); others are brought into 0 ... 100.
int16_t percentOf(const std::string& v, int16_t def) {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || end == v.c_str() || *end != '\0') return def;
    return int16_t(std::clamp(n, 0L, 100L));
}

void applyVolumes() {
    SetMusicVolume(gnMusicVolume);
    SetEffectVolume(gnEffectVolume);
}

bool guideShown() {
    if (gnRomajiGuide == -2) return GetExtraSetting("Romaji", "Guide", "1") != "0";
    return gnRomajiGuide == VB_TRUE;
}

// The main window's scale choice, through the handler that keeps it in keyduel.ini; alone
// (`--settings`), only kept, for the game's next start.
void setScale(int scale, bool full) {
    if (!frmMAIN) {
        SaveExtraSetting("window", "scale", Str(long(scale)));
        SaveExtraSetting("window", "fullscreen", full ? "1" : "0");
        return;
    }
    Form& f = frmMAIN->form;
    f.SetPixelScale(scale, full);
    if (f.onPixelScaleChange) f.onPixelScaleChange(f.PixelScale(), f.IsFullScreen());
}

// The largest windowed multiple of the game's window and the one chosen now.
int mostScale() {
    if (frmMAIN) return std::max(1, frmMAIN->form.MaxPixelScale());
    return std::max(1, std::min(ScreenWidthPx() / GAME_WIDTH, ScreenHeightPx() / GAME_HEIGHT));
}
int chosenScale() {
    int s = frmMAIN ? frmMAIN->form.PixelScale()
                    : std::atoi(GetExtraSetting("window", "scale", "1").c_str());
    return std::clamp(s, 1, mostScale());
}
bool fullScreen() {
    return frmMAIN ? frmMAIN->form.IsFullScreen() : GetExtraSetting("window", "fullscreen") == "1";
}

// An effect at the chosen level, so the player hears what the slider set.
void previewEffect() {
    if (gnMixSession != 0) PlaySE(1, 1);
}

std::string percentText(int v) {
    return Str(long(v)) + "%";
}

void build(tFrmSETTINGS& d, int k) {
    Form& f = d.form;
    f.SetCaption("設定");
    Font font;
    font.size = 9 * k;
    auto place = [&](Control& c, int x, int y, int w, int h) {
        c.Move(x * k, y * k, w * k, h * k);
        c.SetFont(font);
    };
    d.lblNAME.SetFactory([&f](int i) { return std::make_unique<Label>(&f, i); });
    int y = 10, tab = 0;
    auto title = [&](int i, const char* text) {
        Label& l = d.lblNAME.Load(i);
        place(l, 10, y + 4, VALUE_X - 14, 18);
        l.SetCaption(text);
    };
    auto slider = [&](int i, const char* text, std::unique_ptr<Slider>& s,
                      std::unique_ptr<Label>& value, int16_t& target, bool music) {
        title(i, text);
        s = std::make_unique<Slider>(&f);
        place(*s, VALUE_X, y, WIDTH - VALUE_X - 60, 24);
        s->SetRange(0, 100);
        s->SetValue(target);
        s->SetTabIndex(tab++);
        value = std::make_unique<Label>(&f);
        place(*value, WIDTH - 52, y + 4, 44, 18);
        value->SetCaption(percentText(target));
        Slider* sp = s.get();
        Label* vp = value.get();
        s->onChange = [sp, vp, &target, music] {
            target = int16_t(sp->Value());
            vp->SetCaption(percentText(target));
            applyVolumes();
            SaveExtraSetting("Sound", music ? "Music" : "Effects", Str(long(target)));
        };
        // An effect is heard when the handle is let go (the music is heard all along).
        if (!music) s->onRelease = previewEffect;
        y += ROW;
    };
    auto check = [&](const char* text, std::unique_ptr<CheckBox>& c, bool on) {
        c = std::make_unique<CheckBox>(&f);
        place(*c, VALUE_X, y, WIDTH - VALUE_X - 10, 22);
        c->SetCaption(text);
        c->SetValue(on);
        c->SetTabIndex(tab++);
        y += ROW;
    };

    slider(0, "音楽の音量", d.sldMUSIC, d.lblMUSIC, gnMusicVolume, true);
    slider(1, "効果音の音量", d.sldEFFECT, d.lblEFFECT, gnEffectVolume, false);
    title(2, "ローマ字");
    check("ガイドを表示する (F2)", d.chkGUIDE, guideShown());
    d.chkGUIDE->onChange = [] {
        if (guideShown() != frmSETTINGS->chkGUIDE->Value()) ToggleRomajiGuide();
    };
    title(7, "入力方式");
    d.cboINPUT = std::make_unique<ComboBox>(&f);
    place(*d.cboINPUT, VALUE_X, y, 120, 24);
    for (int16_t m : {INPUT_ROMAJI, INPUT_KANA}) d.cboINPUT->AddItem(InputMethodCaption(m));
    d.cboINPUT->SetListIndex(InputMethod() == INPUT_KANA ? 1 : 0);
    d.cboINPUT->SetTabIndex(tab++);
    d.cboINPUT->onChange = [] {
        int16_t want = frmSETTINGS->cboINPUT->ListIndex() == 1 ? INPUT_KANA : INPUT_ROMAJI;
        if (InputMethod() != want) ToggleInputMethod(); // as F4 switches it
    };
    y += ROW;

    title(3, "画面の倍率");
    d.cboSCALE = std::make_unique<ComboBox>(&f);
    place(*d.cboSCALE, VALUE_X, y, 100, 24);
    for (int s = 1; s <= mostScale(); ++s) d.cboSCALE->AddItem(Str(long(s)) + "倍");
    d.cboSCALE->SetListIndex(chosenScale() - 1);
    d.cboSCALE->SetTabIndex(tab++);
    d.cboSCALE->onChange = [] {
        setScale(frmSETTINGS->cboSCALE->ListIndex() + 1, frmSETTINGS->chkFULL->Value());
    };
    y += ROW;
    check("全画面表示 (F11)", d.chkFULL, fullScreen());
    d.chkFULL->onChange = [] {
        setScale(frmSETTINGS->cboSCALE->ListIndex() + 1, frmSETTINGS->chkFULL->Value());
    };

    title(4, "一時停止");
    check("ウィンドウから離れたら止める", d.chkPAUSE, gbAutoPause);
    d.chkPAUSE->onChange = [] {
        gbAutoPause = frmSETTINGS->chkPAUSE->Value();
        SaveExtraSetting("Pause", "Auto", gbAutoPause ? "1" : "0");
    };

    title(5, "色");
    d.cboCOLOUR = std::make_unique<ComboBox>(&f);
    place(*d.cboCOLOUR, VALUE_X, y, WIDTH - VALUE_X - 10, 24);
    d.cboCOLOUR->AddItem("ゲームの色");
    d.cboCOLOUR->AddItem("色覚に配慮した色");
    d.cboCOLOUR->SetListIndex(gnColourSet);
    d.cboCOLOUR->SetTabIndex(tab++);
    d.cboCOLOUR->onChange = [] {
        gnColourSet = int16_t(std::max(0, frmSETTINGS->cboCOLOUR->ListIndex()));
        SaveExtraSetting("Colour", "Set", Str(long(gnColourSet)));
        // Shown at once where the colours are on screen.
        if (frmMAIN && frmMAIN->fraTYPES && frmMAIN->fraTYPES->Visible()) PutHPGauge();
        RefreshFrmSTATS();
    };
    y += ROW;

    title(6, "キー");
    d.lblKEYS = std::make_unique<Label>(&f);
    place(*d.lblKEYS, VALUE_X, y + 4, WIDTH - VALUE_X - 10, 150);
    d.lblKEYS->SetCaption(SettingsKeyList());
    y += 158;

    d.cmdCLOSE = std::make_unique<CommandButton>(&f);
    place(*d.cmdCLOSE, WIDTH - 100, y, 90, 26);
    d.cmdCLOSE->SetCaption("閉じる");
    d.cmdCLOSE->SetDefault(true);
    d.cmdCLOSE->SetCancel(true);
    d.cmdCLOSE->SetTabIndex(tab++);
    d.cmdCLOSE->onClick = [] { frmSETTINGS->form.Hide(); };
    f.SetClientSize(WIDTH * k, (y + 36) * k);
}
} // namespace

void frmSETTINGS_Reset() {
    startValues.Restore();
    modCOLOURS_Reset();
    delete frmSETTINGS;
    frmSETTINGS = nullptr;
    applyVolumes();
}

void LoadFrmSETTINGSValues() {
    gnMusicVolume = percentOf(GetExtraSetting("Sound", "Music"), 100);
    gnEffectVolume = percentOf(GetExtraSetting("Sound", "Effects"), 100);
    gbAutoPause = GetExtraSetting("Pause", "Auto", "1") != "0";
    gnColourSet = GetExtraSetting("Colour", "Set", "0") == "1" ? COLOURSET_SAFE : COLOURSET_GAME;
    applyVolumes();
}

const char* SettingsKeyList() {
    return "F1　この設定\n"
           "F2　ローマ字ガイドの表示／非表示\n"
           "F3　タイピングの統計\n"
           "F4　入力方式（ローマ字／かな）\n"
           "F10　デバッグ\n"
           "F11, Alt+Enter　全画面表示\n"
           "Ctrl + ＋／－　画面の倍率\n"
           "Esc　ストーリーを飛ばす\n"
           "Pause, Ctrl+P　対戦の一時停止 (１Ｐ)";
}

void ShowFrmSETTINGS() {
    if (frmSETTINGS) return; // already open
    int k = SmallWindowScale();
    frmSETTINGS = new tFrmSETTINGS;
    build(*frmSETTINGS, k);
    frmSETTINGS->form.CentreOnScreen();
    frmSETTINGS->sldMUSIC->SetFocus();
    // A battle stands still while the window is open, as a paused one does.
    bool hold = PauseAllowed() && !ClockHeld();
    if (hold) HoldClock(true);
    frmSETTINGS->form.ShowModal();
    // The keyboard goes back to the game's window (a desktop without a window manager
    // gives it to nobody).
    if (frmMAIN && frmMAIN->form.Visible()) frmMAIN->form.Show();
    if (hold) HoldClock(false);
    // Keys pressed in the window are not the game's.
    ClearKey();
    delete frmSETTINGS;
    frmSETTINGS = nullptr;
}

int RunSettingsAlone() {
    LoadFrmSETTINGSValues();
    gsDataPath = LoadDataPath();
    // The data folder's menu music and an effect, to hear the volumes set.
    if (!gsDataPath.empty()) {
        OpenMixer();
        LoadSE(1, "WAV\\SE0002.WAV");
        PlayMusic(2);
    }
    ShowFrmSETTINGS();
    StopMidi();
    CloseMixer();
    return 0;
}
