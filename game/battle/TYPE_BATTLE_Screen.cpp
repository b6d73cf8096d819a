// The battle screen: layout, redraw, gauges, card, stars, banners, flash and voices.
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modCOLOURS.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modLAYERS.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"

namespace {

// Paints the battle on frmMAIN's boxes and labels and plays the fighters' voices, reading globals
// indexed by side, 0 on the left and 1 on the right. SetBattleLayout places the boxes and
// LoadBattlePics fills the character sheets; PutGamenBtl then redraws the whole screen from the
// current values. The field is composed off screen: gnLayer(2) is copied to gnLayer(3), the
// fighters are added there, and the result goes to the visible gnLayer(1). FlashScreen restores
// the field from gnLayer(3), so PutBattleChr must have run before it.
constexpr int16_t PANEL = 4;       // PIC(4): faces, gauges and banners
constexpr int16_t FACES = 102;     // PIC(102): the sheet of 48 x 48 face icons
constexpr uint32_t INK = 0x000001; // the panel's near-black
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t LAYOUT_BACK = 0xFF8080;
constexpr uint32_t ABL_OFF = 0xFFC0C0;

Surface& panel() {
    return frmMAIN->PIC(PANEL).surface();
}

// Character file names are the character number in two digits.
std::string chrFile(int16_t chr, const std::string& rest) {
    return PathJoin(gsDataPath, gsProject + "\\CH" + ZeroPad(chr, 2) + rest);
}

void drawCentreSquare() {
    panel().Box(255, 0, 304, 49, INK);
    panel().FillBox(256, 1, 303, 48, WHITE);
}

void drawFaceFrames() {
    panel().Box(3, 0, 52, 49, INK);
    panel().Box(507, 0, 556, 49, INK);
}

void drawPanel() {
    Surface& p = panel();
    drawFaceFrames();
    p.Box(53, 8, 254, 39, INK);
    p.Box(305, 8, 506, 39, INK);
    p.FillBox(54, 9, 253, 38, Palette().nGauge);
    p.FillBox(306, 9, 505, 38, Palette().nGauge);
    drawCentreSquare();
    p.FillBox(53, 44, 254, 57, INK);
    p.FillBox(305, 44, 506, 57, INK);
}

} // namespace

void LoadBattlePics() {
    tFrmMAIN& m = *frmMAIN;
    for (int16_t s = 0; s <= 1; ++s) {
        // Each side fills this box and the next one, so gnLayer(4) and gnLayer(5) must lie at
        // least two apart.
        int16_t sheet = gnLayer(4 + s);
        for (int16_t n : {sheet, int16_t(sheet + 1)}) {
            PictureBox& pic = m.PIC(n);
            pic.Move(pic.Left(), pic.Top(), 1000, 2000);
        }
        LoadSheet(m, sheet, chrFile(gnSlotChr(s), ".BMP"), true);
        LoadSheet(m, int16_t(sheet + 1), chrFile(gnSlotChr(s), "M.BMP"), true);
        m.PIC(sheet).Refresh();
        m.PIC(int16_t(sheet + 1)).Refresh();
    }
}

void SetBattleLayout(std::optional<bool> clear, std::optional<bool> showCell) {
    tFrmMAIN& m = *frmMAIN;
    // Only the presence of the argument counts: passing true or false alike skips the wipe.
    if (!clear) {
        ClearLayers(LAYOUT_BACK);
        for (int n = 0; n <= 20; ++n) m.PIC(n).SetBorder(false);
    }
    // The three field layers share one size, so whole-field copies use the same coordinates in
    // each; only the first is made visible here.
    for (int k = 1; k <= 3; ++k) m.PIC(gnLayer(k)).Move(50, 70, 480, 240);
    PictureBox& field = m.PIC(gnLayer(1));
    field.SetBorder(true);
    field.SetVisible(true);

    PictureBox& p = m.PIC(PANEL);
    p.Move(10, 5, 560, 60);
    drawPanel();
    p.Refresh();
    p.SetVisible(true);

    m.picPOINT(0).ZOrder(Z_FRONT);
    m.picPOINT(1).ZOrder(Z_FRONT);

    PictureBox& cell = m.PIC(gnLayer(0));
    cell.Move(130, 290, 320, 120);
    InitTextCell(cell, 10);
    cell.ZOrder(Z_FRONT);
    cell.SetVisible(showCell.value_or(false));
}

// ResetTypeFrame must come before SetCard, as it blanks the labels that SetCard fills. The voices
// come last because they hold up the caller while they play.
void PutGamenBtl(bool withVoices) {
    // A step that fails is passed over: the rest of the screen is still drawn.
    Try(ResetTypeFrame);
    Try(PutBattleChr);
    Try(PutHPGauge);
    Try(SetCard);
    Try(PutRoundStar);
    Try([] {
        tFrmMAIN& m = *frmMAIN;
        drawFaceFrames();
        for (int16_t s = 0; s <= 1; ++s) {
            int16_t c = gnSlotChr(s);
            // Icons lie ten to a row, starting 80 pixels down: character 23 is column 3, row 2, so
            // it is read from (144, 176).
            BitBlt(panel(), 4 + 504 * s, 1, 48, 48, m.PIC(FACES).surface(), (c % 10) * 48,
                   (c / 10) * 48 + 80, ROP_COPY);
        }
        m.PIC(PANEL).Refresh();
    });
    if (withVoices) Try(PlayStartVoice);
}

void ResetTypeFrame() {
    tFrmMAIN& m = *frmMAIN;
    SetBack(gsChrBack(1));
    // The title is blanked only when the frame was hidden; a frame already showing keeps its
    // caption.
    if (!m.fraTYPES->Visible()) {
        m.fraTYPES->SetVisible(true);
        m.lblTITLE->SetCaption("");
    }
    for (int i = 0; i <= 1; ++i) {
        // The words go with their labels: the race judges only what is shown.
        gsExWord(i) = "";
        m.lblEXNAME(i).SetCaption("");
        m.txtINPUT(i).SetText("");
    }
    for (int i = 0; i <= 5; ++i) {
        m.lblABL(i).SetCaption("");
        m.lblABL(i).SetBackColor(ABL_OFF);
    }
    LoadSE(1, "WAV\\SE0005.WAV");
}

void PutBattleChr() {
    tFrmMAIN& m = *frmMAIN;
    SetFont(PANEL, 16);
    drawCentreSquare();
    PicBlt(m, 0, 0, 480, 240, gnLayer(2), 0, 0, 480, 240, gnLayer(3), 0);
    // Size and offset of the standing cell by its code; a code outside the sheet keeps
    // the values of the side before.
    int16_t w = 0, h = 0, dx = 0, dy = 0;
    for (int16_t s = 0; s <= 1; ++s) {
        int16_t q = gnSlotPattern(s, 1);
        if (q >= 0 && q <= 399) {
            // Each hundred of the code is one cell shape: 0-99 is 100 x 100, 100-199 is 200 x 100,
            // 200-299 is 100 x 200 and 300-399 is 200 x 200.
            bool wide = (q / 100) % 2 == 1, tall = q >= 200;
            w = wide ? 200 : 100;
            h = tall ? 200 : 100;
            dx = wide ? 100 : 0;
            dy = tall ? -100 : 0;
        }
        // A tall cell starts 100 higher, so both heights end at y = 220: 120 + 100 or 20 + 200.
        int16_t x = int16_t(50 + dx), y = int16_t(120 + dy), cw = w, ch = h;
        PutCell(m, 1, s, x, y, cw, ch, gnLayer(3));
    }
    // Showing the finished picture in one copy keeps the half-drawn steps off the screen.
    PicBlt(m, 0, 0, 480, 240, gnLayer(3), 0, 0, 480, 240, gnLayer(1), 0);
}

// Clamps the stored hit points themselves, not just the drawn bar, since a value outside 0 to the
// maximum would paint beyond the gauge.
void PutHPGauge() {
    for (int16_t s = 0; s <= 1; ++s) {
        if (gnHP(s) < 0) gnHP(s) = 0;
        if (gnHP(s) > gnHPMax(s)) gnHP(s) = gnHPMax(s);
    }
    Surface& p = panel();
    // Both bars shrink towards the centre of the panel.
    int16_t u = CInt(200.0 / gnHPMax(0));
    int hp = gnHP(0);
    if (hp > 0) {
        // With a maximum of 10, u is 20 pixels a point; 7 points fill 114 to 253, and the lost 3
        // fill 54 to 113.
        p.FillBox(254 - u * hp, 9, 253, 38, Palette().nGauge);
        // At full points there is no lost part, and the box would have its right edge left of its
        // start.
        if (hp < gnHPMax(0)) p.FillBox(54, 9, 253 - u * hp, 38, Palette().nDamage);
    } else {
        p.FillBox(54, 9, 253, 38, Palette().nDamage);
    }
    u = CInt(200.0 / gnHPMax(1));
    hp = gnHP(1);
    if (hp > 0) {
        p.FillBox(306, 9, 305 + u * hp, 38, Palette().nGauge);
        if (hp < gnHPMax(1)) p.FillBox(306 + u * hp, 9, 505, 38, Palette().nDamage);
    } else {
        p.FillBox(306, 9, 505, 38, Palette().nDamage);
    }
    frmMAIN->PIC(PANEL).Refresh();
}

void SetCard() {
    Try(SetFixedCombo);
    for (int16_t i = 0; i <= 1; ++i)
        for (int16_t k = 1; k <= 3; ++k)
            Try([&] {
                // One character fits the card: a sum of 12 shows X and -1 shows 0. Side 1 with k =
                // 2 goes to label 4.
                int v = gnSlotAbl(i, k - 1) + gnRenzoku(i);
                std::string shown = v > 9 ? "X" : v < 0 ? "0" : Str(v);
                frmMAIN->lblABL(3 * i + k - 1).SetCaption(shown);
            });
}

void PutRoundStar() {
    tFrmMAIN& m = *frmMAIN;
    for (int16_t a = 0; a <= 1; ++a) {
        // Lies over the panel's dark strip: the panel stands at (10, 5) and the strip at (53, 44)
        // within it, giving (63, 49).
        m.picPOINT(a).Move(63 + 252 * a, 49, 201, 13);
        m.lblPOINT(a).Move(0, 0, 201, 13);
        m.lblPOINT(a).SetCaption(StringOf(gnRoundWin(a), "☆"));
        m.picPOINT(a).SetVisible(true);
        m.lblPOINT(a).SetVisible(true);
    }
}

// The text takes over the label that holds the side's stars, so they stay hidden until
// PutRoundStar writes them again.
void PutSkillBanner(int16_t side, const std::string& text) {
    Surface& p = panel();
    p.FillBox(53 + 252 * side, 44, 254 + 252 * side, 57, INK);
    p.currentX = 54 + 252 * side;
    p.currentY = 45;
    frmMAIN->PIC(PANEL).SetForeColor(WHITE);
    frmMAIN->PIC(PANEL).Refresh();
    frmMAIN->lblPOINT(side).SetCaption(text);
}

// Each flash ends with the field restored, and a count of zero or less does nothing.
void FlashScreen(int16_t n) {
    tFrmMAIN& m = *frmMAIN;
    PictureBox& field = m.PIC(gnLayer(1));
    for (int16_t i = 0; i < n; ++i) {
        field.SetBackColor(WHITE);
        field.Cls();
        field.ClearPicture();
        field.Refresh();
        WaitTime100(5);
        PicBlt(m, 0, 0, 480, 240, gnLayer(3), 0, 0, 480, 240, gnLayer(1), 0);
        WaitTime100(5);
    }
}

// Blocks until both voices have had their time, even when neither file exists. Side s uses sound
// slot s + 1, so side 0's voice goes into the slot that ResetTypeFrame loaded.
void PlayStartVoice() {
    for (int16_t s = 0; s <= 1; ++s) {
        int16_t slot = int16_t(s + 1);
        // The line depends on the opponent: character 7 with voice number 12 against this one
        // gives CH0712.WAV.
        std::string voice = gsProject + "\\CH" + ZeroPad(gnSlotChr(s), 2) +
                            ZeroPad(gnSlotStartVoice(s, gnSlotChr(1 - s)), 2) + ".WAV";
        if (FileExists(PathJoin(gsDataPath, voice))) {
            LoadSE(slot, voice);
            gnSEOK(slot) = VB_TRUE;
        } else {
            // Cleared explicitly so that a flag left from an earlier sound does not start this
            // slot.
            gnSEOK(slot) = VB_FALSE;
        }
    }
    WaitTime(5);
    if (gnSEOK(1) == VB_TRUE) PlaySE(1, 1);
    WaitTime(5);
    if (gnSEOK(2) == VB_TRUE) PlaySE(2, 2);
    WaitTime(40);
    StopSE(1);
    StopSE(2);
    gnSEOK(1) = VB_FALSE;
    gnSEOK(2) = VB_FALSE;
}

void PlayLoseVoice() {
    // gnLRFLG holds the winning side, so the loser is the other one: 0 gives 1 and 1 gives 0.
    int16_t l = int16_t(1 - gnLRFLG);
    std::string voice =
        gsProject + "\\CH" + ZeroPad(gnSlotChr(l), 2) + ZeroPad(gnSlotWav(l, 0), 2) + ".WAV";
    if (FileExists(PathJoin(gsDataPath, voice))) {
        LoadSE(1, voice);
        PlaySE(1, 1);
        WaitTime(20);
        StopSE(1);
    }
    gnSEOK(1) = VB_FALSE;
}
