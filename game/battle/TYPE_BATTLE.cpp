#include "game/battle/TYPE_BATTLE.h"
#include "common/modCOMMON.h"
#include "game/battle/modCOURSE.h"
#include "game/battle/modROMAJI.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/TYPE_MAIN.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modWAVEMIX.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <cmath>

std::string gsWordTitle;
VbArray<tWord> gtWord(1, 0);
int32_t gnWordCount = 0;
int32_t gnWordPerLevel = 0;

VbArray<int16_t> gnAtkKind(0, 1);
float gfComLast = 0;
float gfComSpeed = 0;
int16_t gnTypedChars = 0;
int16_t gnTypedDone = VB_FALSE;

int16_t gnTurn = 0;
VbArray<int16_t> gnRenzoku(0, 1);

void TYPE_BATTLE_Reset() {
    gsWordTitle.clear();
    gtWord.ReDim(1, 0);
    gnWordCount = 0;
    gnWordPerLevel = 0;
    gnAtkKind.ReDim(0, 1);
    gfComLast = 0;
    gfComSpeed = 0;
    gnTypedChars = 0;
    gnTypedDone = VB_FALSE;
    gnTurn = 0;
    gnRenzoku.ReDim(0, 1);
    TYPE_BATTLE_Hit_Reset();
}

namespace {

constexpr uint32_t ABL_OFF = 0xFFC0C0; // ability labels
constexpr uint32_t ABL_ON = 0xFF4040;  // the ability of this exchange

void reportError(const RuntimeError& e) {
    MsgBox(e.description, MB_OKONLY);
}

// A draw of 1..n, seeded from the second so that draws within one second repeat.
int32_t drawOneTo(int32_t n) {
    Randomize(-std::floor(TimeOfDay()));
    return int32_t(std::floor(Rnd() * (n - 1) + 0.5)) + 1;
}

} // namespace

void LoadWordFile() {
    gnWordCount = 0;
    gnWordPerLevel = 0;
    gtWord.ReDim(1, 0);
    TextReader f;
    Try([&] {
        int32_t n = drawOneTo(gnTextCount);
        f.Open(PathJoin(PathJoin(gsDataPath, "TEXT"), gsTextFile(n)));
        gsWordTitle = f.ReadField();
        do {
            std::string word = f.ReadField();
            float time = float(NumberOf(f.ReadField()));
            gnWordCount += 1;
            gtWord.ReDimPreserve(gnWordCount);
            gtWord(gnWordCount) = {word, time};
        } while (!f.Eof());
        f.Close();
        gnWordPerLevel = CLng(gnWordCount / 5.0);
    });
    f.Close();
}

void InitExchange() {
    tFrmMAIN& m = *frmMAIN;
    gnTypedChars = 0;
    gnTypedDone = VB_FALSE;
    gfComSpeed = 0;
    for (int i = 0; i <= 5; ++i) m.lblABL(i).SetBackColor(ABL_OFF);
    int16_t kind = int16_t((gnTurn - 1) % 3 + 1);
    for (int16_t s = 0; s <= 1; ++s) {
        Try([&] { gnAtkKind(s) = kind; }, reportError);
        Try([&] { m.lblABL(3 * s + kind - 1).SetBackColor(ABL_ON); }, reportError);
        SelectWord(s);
    }
    m.lblTITLE->SetCaption(gsWordTitle);
    m.txtINPUT(0).onChange = KanaEntryChange;
    m.txtINPUT(0).SetFocus();
    gfComLast = float(TimeOfDay());
}

void SelectWord(int16_t slot) {
    int16_t level = 0;
    int32_t index = 0;
    Try(
        [&] {
            int16_t v = Add16(gnSlotAbl(slot, gnAtkKind(slot) - 1), gnRenzoku(slot));
            level = std::clamp<int16_t>(CInt(v / 2.0), 1, 5);
        },
        reportError);
    Try([&] { index = (level - 1) * gnWordPerLevel + drawOneTo(gnWordPerLevel); }, reportError);
    Try([&] { frmMAIN->lblEXNAME(slot).SetCaption(gtWord(index).sWord); }, reportError);
    if (slot != 1) return;
    Try(
        [&] {
            gfComSpeed = gtWord(index).nTime + 0.15f - float(gtSetting.nNanido - 1) * 0.15f -
                         float(gnStage - 1) * 0.025f;
        },
        reportError);
    if (gfComSpeed < 0.05f) gfComSpeed = 0.05f;
}

int16_t PollTyping() {
    tFrmMAIN& m = *frmMAIN;
    if (gnKeyCode == KEY_RETURN) {
        CommitKanaEntry();
        std::string typed = m.txtINPUT(0).Text();
        if (typed == m.lblEXNAME(0).Caption()) {
            gnLRFLG = 0;
            return 1;
        }
        if (typed == m.lblEXNAME(1).Caption()) {
            gnLRFLG = 2;
            return 1;
        }
        gnKeyCode = 0;
        LoadSE(3, "WAV\\SE0011.WAV");
        PlaySE(3, 3);
        SelectWord(0);
        m.txtINPUT(0).SetText("");
        return 0;
    }
    const std::string& word = m.lblEXNAME(1).Caption();
    if (m.txtINPUT(1).Text() == word) {
        if (gnTypedDone == VB_TRUE) {
            gnLRFLG = 1;
            return 1;
        }
        gnTypedDone = VB_TRUE;
        return 0;
    }
    gnTypedDone = VB_FALSE;
    float t = float(TimeOfDay());
    if (t < gfComLast) t += 86400; // midnight has passed
    if (t - gfComLast >= gfComSpeed) {
        gfComLast = float(TimeOfDay());
        gnTypedChars = Add16(gnTypedChars, 1);
        m.txtINPUT(1).SetText(Left(word, gnTypedChars));
        PlaySE(1, 1);
    }
    return 0;
}
