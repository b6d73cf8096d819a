#include "game/battle/TYPE_BATTLE.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/battle/modCOURSE.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modWAVEMIX.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modROMAJI.h"
#include "game/typing/modSTATS.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <cmath>
#include <set>

VbArray<tWord> gtWord(1, 0);
int32_t gnWordCount = 0;
int32_t gnWordPerLevel = 0;

VbArray<int16_t> gnAtkKind(0, 1);
float gfComLast = 0;
float gfComSpeed = 0;
int16_t gnTypedChars = 0;
int16_t gnTypedDone = VB_FALSE;

VbArray<std::string> gsExWord(0, 1);
std::string gsEntryText;
int16_t gnRomajiGuide = -2; // not read yet

int16_t gnTurn = 0;
VbArray<int16_t> gnRenzoku(0, 1);

int16_t gnTypist = TYPIST_COMPUTER;
tTypistHooks gtTypist;

namespace {
StartValues startValues(gtWord, gnWordCount, gnWordPerLevel, gnAtkKind, gfComLast, gfComSpeed,
                        gnTypedChars, gnTypedDone, gsExWord, gsEntryText, gnRomajiGuide, gnTurn,
                        gnRenzoku, gnTypist, gtTypist);

constexpr uint32_t ABL_OFF = 0xFFC0C0; // ability labels
constexpr uint32_t ABL_ON = 0xFF4040;  // the ability of this exchange

tRomajiPref gtRomajiPref;                 // the spellings the person has used, for the guide
bool exchangeOpen = false;                // between the set-up of an exchange and its decision
bool practiceWord = false;                // the exchange is a practice's word: no opponent
std::set<std::string> unreadableReported; // word files whose bad bytes have been shown

// The guide's width in characters: it wraps onto a second line under the entry box.
constexpr long GUIDE_LINE = 17;

bool guideOn() {
    if (gnRomajiGuide == -2)
        gnRomajiGuide = GetExtraSetting("Romaji", "Guide", "1") == "0" ? VB_FALSE : VB_TRUE;
    return gnRomajiGuide == VB_TRUE;
}

// The romaji still to type for the person's word, under the entry box.
void updateGuide() {
    if (!frmMAIN || !frmMAIN->lblGUIDE) return;
    std::string guide;
    if (exchangeOpen && guideOn())
        guide = InputMethod() == INPUT_KANA ? KanaKeyGuide(gsExWord(0), gsEntryText)
                                            : RomajiGuide(gsExWord(0), gsEntryText, gtRomajiPref);
    if (long(Len(guide)) > GUIDE_LINE)
        guide = Left(guide, GUIDE_LINE) + "\n" + Mid(guide, GUIDE_LINE + 1);
    frmMAIN->lblGUIDE->SetCaption(guide);
    frmMAIN->lblGUIDE->SetVisible(!guide.empty());
}

// The exchange is decided: the guide goes until the next one, and the entry takes no more
// keys, so that keys typed while the attack plays neither change the finished entry nor wait
// in it for the next word.
int16_t decided() {
    exchangeOpen = false;
    frmMAIN->txtINPUT(0).SetLocked(true);
    StatsExchangeEnd(SteadySeconds());
    updateGuide();
    return 1;
}

// Writes the entry box without composing it again.
void setEntry(const std::string& text) {
    gsEntryText = text;
    frmMAIN->txtINPUT(0).SetText(text);
    updateGuide();
}

bool remoteTypist() {
    return gnTypist == TYPIST_REMOTE;
}

// The person's keys, for the other player of a duel: only those typed for a word on show
// (the redraw between exchanges empties the box, and that is no key).
void streamKeys(const std::string& keys) {
    if (remoteTypist() && exchangeOpen && gtTypist.keys && !keys.empty()) gtTypist.keys(keys);
}

// What turned the entry `before` into `after` as keys: a Backspace for every character
// after their common start, then the characters `after` has there.
std::string changeAsKeys(const std::string& before, const std::string& after) {
    std::u32string a = ToU32(before), b = ToU32(after);
    size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    return std::string(a.size() - same, ROMAJI_BACKSPACE) + FromU32(b.substr(same));
}

void reportError(const RuntimeError& e) {
    MsgBox(e.description, MB_OKONLY);
}

// A draw of 1..n, seeded from the second so that draws within one second repeat.
int32_t drawOneTo(int32_t n) {
    Randomize(-std::floor(TimeOfDay()));
    return int32_t(std::floor(Rnd() * (n - 1) + 0.5)) + 1;
}

} // namespace

void TYPE_BATTLE_Reset() {
    startValues.Restore();
    gtRomajiPref = tRomajiPref{};
    exchangeOpen = false;
    practiceWord = false;
    unreadableReported.clear();
    TYPE_BATTLE_Hit_Reset();
    TYPE_BATTLE_Main_Reset();
}

void LoadWordFile() {
    LoadWordFileAt(drawOneTo(gnTextCount));
}

void LoadWordFileAt(int32_t n) {
    gnWordCount = 0;
    gnWordPerLevel = 0;
    gtRomajiPref.clear(); // the guide learns the person's spellings afresh in every battle
    StatsBattleStart();
    gtWord.ReDim(1, 0);
    TextReader f;
    Try([&] {
        std::string path = PathJoin(PathJoin(gsDataPath, "TEXT"), gsTextFile(n));
        f.Open(path);
        // Lines that are not Shift_JIS text (a file saved in another encoding, or damaged)
        // give no words: the file is named once, with its first such line, and the battle
        // goes on with the words that can be read.
        const std::vector<int>& bad = f.UnreadableLines();
        auto unreadable = [&](int line) {
            return std::binary_search(bad.begin(), bad.end(), line);
        };
        if (!bad.empty() && unreadableReported.insert(path).second)
            MsgBox("ﾜｰﾄﾞﾌｧｲﾙｴﾗｰ\r\nShift_JIS で読めない文字がある行の単語は使いません。\r\n" +
                       ShownPath(path) + " " + Str(bad.front()) + "行目",
                   MB_OKONLY);
        gsWordTitle = f.ReadField();
        do {
            int wordLine = f.LineNo();
            std::string word = f.ReadField();
            int timeLine = f.LineNo();
            std::string timeText = f.ReadField();
            if (unreadable(wordLine) || unreadable(timeLine)) continue;
            float time = float(NumberOf(timeText));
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
    StatsExchangeStart();
    practiceWord = false;
    for (int i = 0; i <= 5; ++i) m.lblABL(i).SetBackColor(ABL_OFF);
    int16_t kind = int16_t((gnTurn - 1) % 3 + 1);
    for (int16_t s = 0; s <= 1; ++s) {
        Try([&] { gnAtkKind(s) = kind; }, reportError);
        Try([&] { m.lblABL(3 * s + kind - 1).SetBackColor(ABL_ON); }, reportError);
        if (!remoteTypist()) SelectWord(s);
    }
    if (remoteTypist() && gtTypist.initExchange) gtTypist.initExchange();
    m.lblTITLE->SetCaption(gsWordTitle);
    exchangeOpen = true;
    gnRomajiGuide = -2; // read again: the file may have been edited between battles
    // The entry starts empty: a key typed before the word was shown cannot be meant for it.
    // The idle demo's entry takes no keys at all: the person is not playing.
    setEntry("");
    m.txtINPUT(0).SetLocked(gnSubMode == MODE_DEMO);
    m.txtINPUT(0).SetFocus();
    gfComLast = float(TimeOfDay());
}

void InitPracticeWord(const std::string& word) {
    tFrmMAIN& m = *frmMAIN;
    StatsExchangeStart();
    practiceWord = true;
    gsExWord(1) = "";
    m.lblEXNAME(1).SetCaption("");
    m.txtINPUT(1).SetText("");
    exchangeOpen = true;
    setEntry("");
    m.txtINPUT(0).SetLocked(false);
    m.txtINPUT(0).SetFocus();
    ShowWord(0, word);
}

void CloseExchange() {
    if (exchangeOpen) decided();
}

void ShowWord(int16_t slot, const std::string& word) {
    gsExWord(slot) = word;
    frmMAIN->lblEXNAME(slot).SetCaption(word);
    if (slot != 0) return;
    updateGuide();
    StatsWordShown(SteadySeconds(), word);
}

void TypeEntryChange() {
    if (!frmMAIN) return;
    std::string now = frmMAIN->txtINPUT(0).Text();
    if (now == gsEntryText) return; // our own write
    // The keys typed are what the box gained at its end; after an edit elsewhere the text
    // is composed again from where the two differ.
    std::u32string a = ToU32(gsEntryText), b = ToU32(now);
    size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    std::string after = ComposeKana(FromU32(a.substr(0, same)), FromU32(b.substr(same)),
                                    gsExWord(0), gsExWord(1), &gtRomajiPref);
    StatsKeys(SteadySeconds(), FromU32(a.substr(0, same)), FromU32(b.substr(same)), a.size() - same,
              gsExWord(0), gsExWord(1));
    streamKeys(std::string(a.size() - same, ROMAJI_BACKSPACE) + FromU32(b.substr(same)));
    if (after == now) {
        gsEntryText = now;
        updateGuide();
    } else {
        setEntry(after);
    }
}

bool TypeEntryKey(int16_t key, int position, bool shift) {
    if (!frmMAIN || InputMethod() != INPUT_KANA) return false;
    if (key == KEY_RETURN || key == KEY_TAB) return false; // Enter is the poll's to judge
    // A locked entry (the exchange decided, the idle demo) takes no kana, as it takes no romaji.
    if (frmMAIN->txtINPUT(0).Locked()) return true;
    const std::string before = frmMAIN->txtINPUT(0).Text();
    if (key == KEY_BACK) {
        std::string after = KanaBackspace(before);
        if (after != before) StatsKeys(SteadySeconds(), after, "", 1, gsExWord(0), gsExWord(1));
        streamKeys(changeAsKeys(before, after));
        setEntry(after);
    } else if (KanaKeyAt(position)) {
        std::string after = KanaInputKey(before, position, shift, gsExWord(0), gsExWord(1));
        StatsKanaKey(SteadySeconds(), before, after, gsExWord(0), gsExWord(1));
        streamKeys(changeAsKeys(before, after));
        setEntry(after);
    }
    return true; // no other key types into the kana entry, nor moves in it
}

void InputMethodChanged() {
    updateGuide();
}

void ToggleInputMethod() {
    SetInputMethod(InputMethod() == INPUT_KANA ? INPUT_ROMAJI : INPUT_KANA);
    if (frmMAIN) frmMAIN->txtINPUT(0).SetInputMethod(InputMethod() != INPUT_KANA);
    InputMethodChanged();
    ShowNotice("入力方式: " + InputMethodCaption(InputMethod()) + "（F4 で切り替え）");
}

void ToggleRomajiGuide() {
    gnRomajiGuide = guideOn() ? VB_FALSE : VB_TRUE;
    SaveExtraSetting("Romaji", "Guide", gnRomajiGuide == VB_TRUE ? "1" : "0");
    updateGuide();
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
    Try([&] { ShowWord(slot, gtWord(index).sWord); }, reportError);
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
    // A finished entry waits for the referee: more Enters judge nothing.
    if (remoteTypist() && m.txtINPUT(0).Locked()) {
        if (gnKeyCode == KEY_RETURN) gnKeyCode = 0;
        return gtTypist.poll && gtTypist.poll(-1) ? decided() : 0;
    }
    if (gnKeyCode == KEY_RETURN) {
        // Enter finishes the composition first: a pending "n" becomes ん.
        setEntry(ComposeKana(m.txtINPUT(0).Text(), std::string(1, ROMAJI_ENTER), gsExWord(0),
                             gsExWord(1), &gtRomajiPref));
        const std::string& typed = gsEntryText;
        // Only a word on show can be typed; with none to type, Enter on an empty entry is
        // no miss.
        if (typed.empty() && gsExWord(0).empty()) {
            gnKeyCode = 0;
            return 0;
        }
        StatsEnter(SteadySeconds(), typed, gsExWord(0), gsExWord(1));
        int16_t done = -1;
        if (!typed.empty() && typed == gsExWord(0))
            done = 0;
        else if (!typed.empty() && typed == gsExWord(1))
            done = 2;
        if (remoteTypist()) {
            streamKeys(std::string(1, ROMAJI_ENTER));
            gnKeyCode = 0;
            if (done >= 0) {
                // The other player may have finished first: the referee decides, and the
                // finished entry takes no more keys meanwhile.
                m.txtINPUT(0).SetLocked(true);
                return gtTypist.poll && gtTypist.poll(done) ? decided() : 0;
            }
        } else if (done >= 0) {
            gnLRFLG = done;
            return decided();
        }
        gnKeyCode = 0;
        LoadSE(3, "WAV\\SE0011.WAV");
        PlaySE(3, 3);
        if (remoteTypist()) {
            if (gtTypist.wrongEntry) gtTypist.wrongEntry();
        } else if (practiceWord) {
            ShowWord(0, std::string(gsExWord(0))); // the practice's word again, timed afresh
        } else {
            SelectWord(0);
        }
        setEntry("");
        return 0;
    }
    if (remoteTypist()) return gtTypist.poll && gtTypist.poll(-1) ? decided() : 0;
    const std::string& word = gsExWord(1);
    if (word.empty()) {
        // No word for the computer: it types nothing. With none for either side nobody can
        // complete one, and the exchange ends blocked.
        if (!gsExWord(0).empty()) return 0;
        gnLRFLG = 2;
        return decided();
    }
    if (m.txtINPUT(1).Text() == word) {
        if (gnTypedDone == VB_TRUE) {
            gnLRFLG = 1;
            return decided();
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
