/*
 * Draws the results screen from a keystroke record and waits until the player leaves it.
 * ShowResults computes the figures and the view, has DrawResults paint three framed panels
 * (figures, speed plot, keyboard) once, and then polls keys and mouse. ShowLastResults wraps it
 * with a copy of the title picture, which it puts back afterwards. KeyPlace and the keyboard
 * drawing share the ROWS table, so key names and drawn keys meet on the same input codes. The flag
 * showing keeps a second results screen from opening while one waits.
 */
#include "game/practice/modRESULTS.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "game/media/modCOLOURS.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMENU_Box.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modREPORT.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Lines.h"
#include "platform/Strings.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace {

constexpr uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, GREY = 0x808080, DARK = 0x303030;
constexpr uint32_t TITLE_BLUE = 0xFF0000, YELLOW = 0x00FFFF, UNUSED = 0x505050;
constexpr double BAD_RATE = 25; // a key missed this often (%) is drawn in the loss colour
bool showing = false;           // ShowResults waits for the player

// The rows of the keyboard: the Linux input codes of the keys, and their caps on a US and a
// JIS keyboard (one character a key; the JIS ones as the kana layout names them).
struct tKeyRow {
    int indent; // in pixels from the row above's start
    std::vector<int> codes;
    const char* us;
    const char* jis;
};
// Codes and caps go together by position, so each string needs one character for each code. A
// space marks a key the layout lacks: codes 124 and 89 have a cap on the JIS keyboard alone.
const tKeyRow ROWS[] = {
    {0, {41, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 124}, "`1234567890-= ", "半1234567890-^¥"},
    {18, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}, "qwertyuiop[]", "qwertyuiop@["},
    {27, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43}, "asdfghjkl;'\\", "asdfghjkl;:]"},
    {40, {44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 89}, "zxcvbnm,./ ", "zxcvbnm,./\\"},
};

// The caps of a row's keys on the layout (UTF-8, one character each; "" for no key).
std::vector<std::string> capsOf(const tKeyRow& row, int16_t layout) {
    // Converted to whole characters first, because caps such as 半 and ¥ take several bytes in
    // UTF-8 and would shift the positions.
    const std::u32string caps = ToU32(layout == KEYBOARD_JIS ? row.jis : row.us);
    // As long as the row's codes whatever the caps hold, so drawKeyboard can index it with the
    // same i.
    std::vector<std::string> out(row.codes.size());
    for (size_t i = 0; i < out.size() && i < caps.size(); ++i)
        if (caps[i] != U' ') out[i] = FromU32(caps.substr(i, 1));
    return out;
}

// Mixes each of the three colour bytes apart: 0 and 255 at t = 0.5 give 128. t must lie in 0 to 1,
// or a byte could spill into its neighbour; KeyColour clamps it.
uint32_t blend(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << sh;
    }
    return out;
}

void text(Surface& s, int x, int y, const std::string& t, uint32_t colour = WHITE) {
    s.foreColor = colour;
    s.currentX = x;
    s.currentY = y;
    s.Print(t);
}

void setSize(Surface& s, int px, bool bold = false) {
    // Changes a copy of the surface's font and assigns it back. The size then holds for all text
    // until the next call, so each panel sets its own.
    Font f = s.font;
    f.name = "ＭＳ ゴシック";
    f.size = FontPoints(int16_t(px));
    f.bold = bold;
    s.font = f;
}

// The white double frame of the game's text cells, on the screen's black.
void frame(Surface& s, int x1, int y1, int x2, int y2) {
    s.Box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, WHITE);
    s.Box(x1 + 3, y1 + 3, x2 - 3, y2 - 3, WHITE);
}

std::string secsText(double v) {
    return StatsFixed1(v) + "秒";
}

std::string keyName(const std::string& k) {
    if (k == " ") return "Space";
    return k;
}

void drawFigures(Surface& s, const tKeyFigures& f, const tResultsView& v) {
    frame(s, 8, 40, 286, 206);
    setSize(s, 12, true);
    text(s, 18, 50, "KPM " + StatsFixed1(f.fKpm), YELLOW);
    text(s, 150, 50, "正確さ " + StatsFixed1(f.fAccuracy) + "%", YELLOW);
    setSize(s, 10);
    text(s, 18, 72, "RKPM " + StatsFixed1(f.fRkpm) + "　初打まで " + secsText(f.fFirstKey));
    text(s, 18, 88, "安定度 " + StatsFixed1(f.fConsistency) + "%　時間 " + secsText(f.fTypeSecs));
    // Rows of 14 from here, so that three rows of confusions and both bests stay inside.
    text(s, 18, 104, "よくある打ち間違い", GREY);
    if (f.tConfusions.empty()) text(s, 26, 118, "なし");
    for (size_t i = 0; i < f.tConfusions.size(); ++i) {
        const tKeyConfusion& c = f.tConfusions[i];
        // Two columns, filled row by row: the fourth confusion (i = 3) lands at x 156, y 132. Five
        // of them end on the row at 146, above the heading at 160.
        text(s, 26 + int(i % 2) * 130, 118 + int(i / 2) * 14,
             keyName(c.sIntended) + "→" + keyName(c.sTyped) + " (" + c.sKana + ") ×" +
                 Str(long(c.nCount)));
    }
    text(s, 18, 160, "自己ベスト", GREY);
    // Two lines, at 174 and 188, are all that fit above the frame's lower edge at 206.
    for (size_t i = 0; i < v.tBests.size() && i < 2; ++i)
        text(s, 26, 174 + 14 * int(i), v.tBests[i]);
}

void drawPlot(Surface& s, const tKeyFigures& f) {
    const int x1 = 296, y1 = 40, x2 = 573, y2 = 206;
    frame(s, x1, y1, x2, y2);
    setSize(s, 10);
    text(s, x1 + 10, y1 + 8, "1秒ごとの速さ (KPM)", GREY);
    const int left = x1 + 40, right = x2 - 10, top = y1 + 28, bottom = y2 - 22;
    const size_t n = f.tSecondKpm.size();
    double most = 0;
    for (double k : f.tSecondKpm) most = std::max(most, k);
    // The scale's top is the next full hundred, and at least 100: a peak of 230 gives 300, an
    // empty plot 100. It is never 0, so yOf can divide by it.
    most = std::max(100.0, std::ceil(most / 100) * 100);
    auto yOf = [&](double k) { return bottom - int(std::lround((bottom - top) * k / most)); };
    auto xOf = [&](size_t i) {
        // A single second sits in the middle, as n - 1 would be 0 there. Otherwise the first point
        // is at the left edge and the last at the right.
        return n <= 1 ? (left + right) / 2 : left + int(i * size_t(right - left) / (n - 1));
    };
    for (double g : {0.0, most / 2, most}) {
        s.Line(left, yOf(g), right, yOf(g), DARK);
        text(s, x1 + 8, yOf(g) - 6, Str(long(g)), GREY);
    }
    text(s, left, bottom + 6, "0", GREY);
    text(s, right - 30, bottom + 6, Str(long(n)) + "秒", GREY);
    // The axes are drawn by now, so a record without any second shows an empty grid with a
    // message.
    if (n == 0) {
        text(s, left + 40, (top + bottom) / 2, "まだ打っていません");
        return;
    }
    std::vector<tLineSeg> speed, misses;
    // A line needs two points, so a record of one second draws none; its misses are still marked
    // below.
    for (size_t i = 1; i < n; ++i)
        speed.push_back({xOf(i - 1), yOf(f.tSecondKpm[i - 1]), xOf(i), yOf(f.tSecondKpm[i])});
    DrawLines(s, speed, Palette().nPlotLine);
    // A miss: a cross in the loss colour on the second's point.
    for (size_t i = 0; i < n; ++i) {
        // Misses are read with the index of the speeds, so both lists must cover the same seconds.
        if (f.tSecondMisses[i] == 0) continue;
        int x = xOf(i), y = yOf(f.tSecondKpm[i]);
        misses.push_back({x - 3, y - 3, x + 3, y + 3});
        misses.push_back({x - 3, y + 3, x + 3, y - 3});
    }
    DrawLines(s, misses, Palette().nLoss);
}

void drawKeyboard(Surface& s, const tKeyFigures& f, int16_t layout) {
    const int x1 = 8, y1 = 212, x2 = 573, y2 = 405;
    frame(s, x1, y1, x2, y2);
    setSize(s, 10);
    text(s, x1 + 10, y1 + 8,
         std::string(layout == KEYBOARD_JIS ? "JIS" : "US") + "　色: ミスの率　下の棒: 速さ", GREY);
    text(s, x2 - 150, y1 + 8, "0%", GREY);
    // The legend's five boxes stand for 0, 6.25, 12.5, 18.75 and 25 %, exactly the steps KeyColour
    // rounds to.
    for (int i = 0; i < 5; ++i)
        s.FillBox(x2 - 132 + 18 * i, y1 + 9, x2 - 118 + 18 * i, y1 + 19,
                  KeyColour(BAD_RATE * i / 4));
    text(s, x2 - 38, y1 + 8, "25%", GREY);
    // The figures by key place: a kana key's kana and a romaji letter meet on their key.
    std::map<int, tKeyRate> at;
    for (const auto& [k, r] : f.tKeys) {
        int code = KeyPlace(k);
        // Names without a place on the drawing are left out.
        if (code == 0) continue;
        tKeyRate& x = at[code];
        // Adds up counts and seconds, not rates, so a key name typed often weighs more in the
        // shared key than a rare one.
        x.nTries += r.nTries;
        x.nMisses += r.nMisses;
        x.fSecs += r.fSecs;
        x.nTimed += r.nTimed;
    }
    const int kw = 36, kh = 36, gap = 2;
    int y = y1 + 28;
    for (const tKeyRow& row : ROWS) {
        // All indents count from the same left edge, so the rows start at x 20, 38, 47 and 60.
        int x = x1 + 12 + row.indent;
        const std::vector<std::string> caps = capsOf(row, layout);
        for (size_t i = 0; i < row.codes.size(); ++i, x += kw + gap) {
            const std::string& cap = caps[i];
            // A key missing on this layout leaves its gap; x still moves on in the loop head.
            if (cap.empty()) continue;
            auto it = at.find(row.codes[i]);
            // A key with neither tries nor misses stays dark grey, which sets it apart from one
            // typed without a miss.
            const bool used = it != at.end() && it->second.nTries + it->second.nMisses > 0;
            s.FillBox(x, y, x + kw - 1, y + kh - 1,
                      used ? KeyColour(KeyMissRate(it->second)) : UNUSED);
            s.Box(x, y, x + kw - 1, y + kh - 1, BLACK);
            text(s, x + 4, y + 3, cap, used ? BLACK : GREY);
            if (layout == KEYBOARD_JIS)
                for (const tKanaKey& k : KanaKeyTable())
                    if (k.nPos == row.codes[i])
                        text(s, x + 18, y + 13, k.sKana, used ? BLACK : GREY);
            // A key can have tries but no timed ones. It then gets its colour but no bar, as there
            // is no mean to work out.
            if (used && it->second.nTimed > 0) {
                // Faster keys draw a longer bar: full at 0.1 s a key, none at 1 s.
                double secs = KeyMeanSecs(it->second);
                // A mean of 0.55 s gives 0.45 / 0.9 = 0.5, about half of the 29 pixels. The clamp
                // keeps very fast and very slow keys inside the cap.
                double t = std::clamp((1.0 - secs) / 0.9, 0.0, 1.0);
                s.FillBox(x + 3, y + kh - 6, x + 3 + int((kw - 7) * t), y + kh - 4, BLACK);
            }
        }
        y += kh + gap;
    }
}

} // namespace

int16_t ResultsKeyboard() {
    // Lower case, so "JIS" works as well. Any other value counts as not set and falls through to
    // the checks below.
    const std::string set = LCase(GetExtraSetting("Keyboard", "Layout", ""));
    if (set == "jis") return KEYBOARD_JIS;
    if (set == "us") return KEYBOARD_US;
    if (InputMethod() == INPUT_KANA) return KEYBOARD_JIS;
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* e = std::getenv(v);
        // The first variable that is set and not empty decides alone: "ja_JP.UTF-8" gives JIS,
        // while LC_ALL=C gives US even when LANG is Japanese.
        if (e && *e) return std::string(e).rfind("ja", 0) == 0 ? KEYBOARD_JIS : KEYBOARD_US;
    }
    return KEYBOARD_US;
}

int KeyPlace(const std::string& key) {
    // The kana of the kana keys (plain, then shifted; the first key that types one wins),
    // then the caps of the US layout in either case, looked up once made.
    static const std::unordered_map<std::string, int> places = [] {
        std::unordered_map<std::string, int> m;
        for (const tKanaKey& k : KanaKeyTable()) {
            // emplace leaves an existing entry as it is, so the order of these loops settles which
            // key owns a name.
            m.emplace(k.sKana, k.nPos);
            if (*k.sShift) m.emplace(k.sShift, k.nPos);
        }
        for (const tKeyRow& row : ROWS)
            for (size_t i = 0; row.us[i] && i < row.codes.size(); ++i) {
                const char c = row.us[i];
                if (c == ' ') continue;
                m.emplace(std::string(1, c), row.codes[i]);
                // For digits and signs the upper case is the same character, and this second
                // emplace changes nothing.
                m.emplace(std::string(1, char(std::toupper(static_cast<unsigned char>(c)))),
                          row.codes[i]);
            }
        return m;
    }();
    auto it = places.find(key);
    // 0 is free to mean "no place", as no key in ROWS has that code.
    return it == places.end() ? 0 : it->second;
}

uint32_t KeyColour(double rate) {
    // Five steps, so that two keys of about the same rate look the same.
    double t = std::clamp(rate / BAD_RATE, 0.0, 1.0);
    // Rounds to quarters: 10 % is 0.4 of BAD_RATE, times 4 is 1.6, rounded 2, so the colour lies
    // halfway.
    t = std::round(t * 4) / 4;
    return blend(Palette().nWin, Palette().nLoss, t);
}

tResultsView ResultsViewOf(const tKeyRecord& r) {
    tResultsView v;
    v.nKeyboard = ResultsKeyboard();
    const bool practice = r.sResult == STATS_PRACTICE;
    v.sTitle = r.sWordFile + "　" + (practice ? "練習 " + r.sOpponent : "対 " + r.sOpponent);
    const std::vector<tStatsRecord>& h = StatsHistory();
    tStatsRecord best;
    // A practice ended early ("5/20語") stands against the finished ones of its length.
    const std::string length = r.sOpponent.substr(r.sOpponent.find('/') + 1);
    // NEW! appears when the best line has this record's date, so the practice must be in the
    // history before the view is made; RunPractice records it before the results open.
    if (practice && BestPractice(h, r.sWordFile, length, best))
        v.tBests.push_back("練習 " + length + ": KPM " + StatsFixed1(best.fKpm) + "　" +
                           StatsFixed1(best.fAccuracy) + "%" +
                           (best.sDate == r.sDate ? "　NEW!" : ""));
    // The best battle on this word file is listed after a practice too, as a second line to
    // compare with.
    auto battles = StatsBestByFile(StatsBattlesOnly(h));
    auto it = battles.find(r.sWordFile);
    if (it != battles.end())
        v.tBests.push_back("対戦: KPM " + StatsFixed1(it->second.fKpm) + "　" +
                           StatsFixed1(it->second.fAccuracy) + "%");
    if (v.tBests.empty()) v.tBests.push_back("まだありません");
    return v;
}

void DrawResults(Surface& s, const tKeyRecord& r, const tKeyFigures& f, const tResultsView& v) {
    // Clears the whole surface first, since the panels draw just their frames and leave the ground
    // as it is.
    s.FillBox(0, 0, s.Width() - 1, s.Height() - 1, BLACK);
    setSize(s, 18, true);
    text(s, 12, 8, "ＲＥＳＵＬＴ", TITLE_BLUE);
    setSize(s, 12);
    text(s, 180, 12, v.sTitle);
    setSize(s, 9);
    text(s, 470, 14, "Enter でもどる", GREY);
    drawFigures(s, f, v);
    drawPlot(s, f);
    drawKeyboard(s, f, v.nKeyboard);
    (void)r;
}

void ShowResults(const tKeyRecord& r) {
    tFrmMAIN& m = *frmMAIN;
    PictureBox& pic = m.PIC(1);
    pic.ClearPicture();
    pic.Move(0, 0, RESULTS_W, RESULTS_H);
    pic.SetBorder(false);
    pic.SetVisible(true);
    pic.ZOrder(Z_FRONT);
    // Painted once; the loop below only waits, so nothing is recomputed while the screen is up.
    DrawResults(pic.surface(), r, KeyFigures(r), ResultsViewOf(r));
    pic.Refresh();
    // Drops keys left over from the typing, which could otherwise close the screen at once.
    ClearKey();
    showing = true;
    while (gnMode != MODE_END) {
        bool done = gnMouseClick != 0;
        // Takes all waiting keys even after one that closes the screen, and ignores the others.
        for (int16_t key; (key = TakeKeyPress()) != 0;)
            done = done || key == KEY_RETURN || key == KEY_ESCAPE || key == KEY_SPACE;
        if (done) break;
        DoEventsUntil(SteadySeconds() + 0.05);
    }
    showing = false;
    // Keeps the keys pressed here from reaching the menu that comes next.
    ClearKey();
    pic.Cls();
}

bool ResultsShowing() {
    return showing;
}

bool LastResultsReady() {
    // frmMAIN is tested first, so this can be asked before the main window exists.
    return frmMAIN && gnMode == MODE_TITLE && !showing && !KeyRecRunning().tWords.empty();
}

void ShowLastResults() {
    if (!LastResultsReady()) return;
    PictureBox& pic = frmMAIN->PIC(1);
    const int x = pic.Left(), y = pic.Top(), w = pic.Width(), h = pic.Height();
    const bool shown = pic.Visible();
    // The copy must be made before ShowResults, which moves PIC(1), paints over it and clears it.
    Surface kept(w, h);
    BitBlt(kept, 0, 0, w, h, pic.surface(), 0, 0, ROP_COPY);
    ShowResults(KeyRecRunning());
    MenuIdleRestart(); // the title menu under it waits afresh for the demo
    // Place and size come back before the pixels, so that the copy meets a surface of the size it
    // was taken from.
    pic.Move(x, y, w, h);
    BitBlt(pic.surface(), 0, 0, w, h, kept, 0, 0, ROP_COPY);
    pic.SetVisible(shown);
    pic.Refresh();
    // ShowResults brought PIC(1) to the front, which would leave a visible menu box hidden behind
    // the title.
    if (frmMAIN->PIC(0).Visible()) frmMAIN->PIC(0).ZOrder(Z_FRONT); // the menu box
}
