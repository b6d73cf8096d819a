#include "game/battle/modPAUSE.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "game/core/GameState.h"
#include "platform/Clock.h"
#include "platform/Strings.h"
#include <memory>

bool gbPaused = false;
bool gbAutoPause = true;

namespace {
StartValues startValues(gbAutoPause);
std::unique_ptr<PictureBox> overlay; // the darkened field with the word or the count
bool resumeAsked = false;
constexpr int COUNT_FROM = 3;

// The field as it stands, each colour halved, under a large text.
void drawOverlay(const std::string& text) {
    tFrmMAIN& m = *frmMAIN;
    PictureBox& field = m.PIC(gnLayer(1));
    if (!overlay) {
        overlay = std::make_unique<PictureBox>(&m.form);
        overlay->onMouseDown = [](int) { PauseTakesInput(); };
    }
    overlay->Move(field.Left(), field.Top(), field.Width(), field.Height());
    overlay->SetBackColor(0x000000);
    Surface& s = overlay->surface();
    s.Cls();
    Surface& src = field.surface();
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            int64_t p = src.Point(x, y);
            s.PSet(x, y, p < 0 ? 0 : uint32_t(p >> 1) & 0x7F7F7F);
        }
    Font big;
    big.size = 28;
    big.bold = true;
    s.font = big;
    s.currentX = (s.Width() - s.TextWidth(text)) / 2;
    s.currentY = (s.Height() - s.TextHeight(text)) / 2;
    s.foreColor = 0xFFFFFF;
    s.Print(text);
    overlay->SetVisible(true);
    overlay->ZOrder(Z_FRONT);
    // A talk's text box stays readable above the field.
    if (m.PIC(gnLayer(0)).Visible()) m.PIC(gnLayer(0)).ZOrder(Z_FRONT);
    overlay->Refresh();
}
} // namespace

void modPAUSE_Reset() {
    startValues.Restore();
    gbPaused = false;
    resumeAsked = false;
    overlay.reset();
    HoldClock(false);
}

bool PauseAllowed() {
    return !gbPaused && frmMAIN && frmMAIN->fraTYPES && frmMAIN->fraTYPES->Visible() &&
           gnMode == MODE_COURSE && gnSubMode == SUBMODE_1P;
}

void PauseBattle() {
    if (!PauseAllowed()) return;
    tFrmMAIN& m = *frmMAIN;
    gbPaused = true;
    resumeAsked = false;
    HoldClock(true);
    // The words and entries are hidden: a pause must not give time to read them.
    m.fraTYPES->SetVisible(false);
    drawOverlay("ＰＡＵＳＥ");
    while (!resumeAsked && gnMode != MODE_END) DoEvents();
    // The count runs on the timers' real time: the program clock stays held until it ends.
    int left = COUNT_FROM;
    Timer tick(1000);
    tick.onTimer = [&left] { --left; };
    tick.SetEnabled(true);
    int shown = 0;
    while (left > 0 && gnMode != MODE_END) {
        if (shown != left) drawOverlay(Str(long(shown = left)));
        DoEvents();
    }
    tick.SetEnabled(false);
    overlay->SetVisible(false);
    m.fraTYPES->SetVisible(true);
    if (m.txtINPUT.Exists(0)) m.txtINPUT(0).SetFocus();
    HoldClock(false);
    gbPaused = false;
}

bool PauseTakesInput() {
    if (!gbPaused) return false;
    resumeAsked = true;
    return true;
}

void PauseOnFocusChange(bool active) {
    if (!active && gbAutoPause) PauseBattle();
}
