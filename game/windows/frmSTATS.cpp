#include "game/windows/frmSTATS.h"
#include "game/core/frmMAIN.h"
#include "game/media/modCOLOURS.h"
#include "game/practice/modRESULTS.h"
#include "game/typing/modSTATS.h"
#include "platform/Clock.h"
#include "platform/Strings.h"
#include <algorithm>
#include <cmath>

tFrmSTATS* frmSTATS = nullptr;

namespace {

constexpr int WIDTH = 380;
constexpr int PLOT_H = 120;
constexpr int BUTTON_H = 26;
constexpr size_t PLOT_BATTLES = 20; // battles shown in the plot
constexpr size_t BEST_LINES = 4;    // word files in the best section

std::string seconds(double v) {
    return StatsFixed1(v) + "秒";
}

std::string tallyText(const tStatsTally& t) {
    if (t.nExchanges == 0 && t.nCorrect + t.nMissed == 0) return "まだ打っていません";
    std::string kana = StatsKanaText(StatsTopKana(t, 4));
    return "KPM " + StatsFixed1(StatsKpm(t)) + "　正確さ " + StatsFixed1(StatsAccuracy(t)) +
           "%　正打 " + Str(t.nCorrect) + "　ミス " + Str(t.nMissed) + "\n字/分 " +
           StatsFixed1(StatsKanaPm(t)) + "　初打まで " + seconds(StatsMeanFirstKey(t)) +
           "　Enterまで " + seconds(StatsMeanEnter(t)) + "　BS " + Str(t.nBackspace) +
           "\nよく外す字: " + (kana.empty() ? "なし" : kana);
}

// The word files with the highest KPM first, as many as the section holds: battles only.
std::string bestText(const std::vector<tStatsRecord>& h) {
    auto all = StatsBestByFile(StatsBattlesOnly(h));
    std::vector<std::pair<std::string, tStatsBest>> best(all.begin(), all.end());
    std::stable_sort(best.begin(), best.end(),
                     [](const auto& a, const auto& b) { return a.second.fKpm > b.second.fKpm; });
    std::string s;
    for (size_t i = 0; i < best.size() && i < BEST_LINES; ++i) {
        const auto& [file, b] = best[i];
        s += (s.empty() ? "" : "\n") + (file.empty() ? std::string("-") : file) + ": KPM " +
             StatsFixed1(b.fKpm) + "　正確さ " + StatsFixed1(b.fAccuracy) + "%　(" +
             Str(b.nBattles) + "戦)";
    }
    return s.empty() ? "まだ対戦の記録がありません" : s;
}

// KPM of the last battles as a line, a point per battle: the colours of a win and a loss,
// a practice's in the line's own colour (it is neither).
void drawPlot(PictureBox& pic, const std::vector<tStatsRecord>& h) {
    Surface& s = pic.surface();
    s.Cls();
    int w = s.Width(), ht = s.Height();
    size_t n = std::min(PLOT_BATTLES, h.size());
    if (n == 0) {
        s.currentX = 8;
        s.currentY = ht / 2 - 8;
        s.Print("まだ対戦の記録がありません");
        return;
    }
    double top = 0;
    for (size_t i = h.size() - n; i < h.size(); ++i) top = std::max(top, h[i].fKpm);
    top = std::max(100.0, std::ceil(top / 100) * 100);
    const int left = 40, right = w - 8, y0 = ht - 10, y1 = 8;
    auto yOf = [&](double kpm) { return y0 - int(std::lround((y0 - y1) * kpm / top)); };
    for (double g : {0.0, top / 2, top}) {
        int y = yOf(g);
        s.Line(left, y, right, y, 0x404040);
        s.currentX = 2;
        s.currentY = y - 6;
        s.Print(Str(long(g)));
    }
    s.Line(left, y1, left, y0, 0x808080);
    auto xOf = [&](size_t i) {
        return n == 1 ? (left + right) / 2 : left + 6 + int(i * (right - left - 12) / (n - 1));
    };
    for (size_t i = 1; i < n; ++i)
        s.Line(xOf(i - 1), yOf(h[h.size() - n + i - 1].fKpm), xOf(i), yOf(h[h.size() - n + i].fKpm),
               Palette().nPlotLine);
    for (size_t i = 0; i < n; ++i) {
        const tStatsRecord& r = h[h.size() - n + i];
        int x = xOf(i), y = yOf(r.fKpm);
        s.FillBox(x - 2, y - 2, x + 2, y + 2,
                  r.sResult == STATS_PRACTICE ? Palette().nPlotLine
                  : r.sResult == "WIN"        ? Palette().nWin
                                              : Palette().nLoss);
    }
    pic.Refresh();
}

// The plot's heading: how many of its points are battles, and practices when it has any.
std::string plotHeading(const std::vector<tStatsRecord>& h) {
    size_t n = std::min(PLOT_BATTLES, h.size());
    long practices = long(std::count_if(h.end() - long(n), h.end(), [](const tStatsRecord& r) {
        return r.sResult == STATS_PRACTICE;
    }));
    return "最近の対戦のKPM (" + Str(long(n) - practices) + "戦" +
           (practices ? "・練習" + Str(practices) + "回" : std::string()) + ")";
}

} // namespace

void LoadFrmSTATS() {
    if (frmSTATS) return;
    frmSTATS = new tFrmSTATS;
    tFrmSTATS& d = *frmSTATS;
    Form& f = d.form;
    f.SetCaption("STATISTICS");
    // Its pixels are shown at the main window's multiple (see ToggleFrmSTATS).
    f.EnablePixelScaling();
    f.SetClientSize(WIDTH, 26 + 78 * 3 + PLOT_H + 8 + BUTTON_H + 8);
    // Keys typed here reach the main window's handlers: F3 hides this window again, and the
    // screens go on seeing the player's keys.
    TakeKeysToMain(f);
    d.lblHEAD.SetFactory([&f](int i) { return std::make_unique<Label>(&f, i); });
    d.lblBODY.SetFactory([&f](int i) { return std::make_unique<Label>(&f, i); });
    const char* heads[] = {"この対戦", "起動してから", "ワードファイル別のベスト",
                           "最近の対戦のKPM"};
    Font bold;
    bold.bold = true;
    for (int i = 0; i <= 3; ++i) {
        Label& h = d.lblHEAD.Load(i);
        h.Move(8, 8 + 78 * i, WIDTH - 16, 16);
        h.SetFont(bold);
        h.SetCaption(heads[i]);
        if (i < 3) d.lblBODY.Load(i).Move(16, 26 + 78 * i, WIDTH - 24, 54);
    }
    d.picPLOT = std::make_unique<PictureBox>(&f);
    d.picPLOT->Move(8, 26 + 78 * 3, WIDTH - 16, PLOT_H);
    d.picPLOT->SetBackColor(0x000000);
    d.picPLOT->SetForeColor(0xC0C0C0);
    d.cmdRESULTS = std::make_unique<CommandButton>(&f);
    d.cmdRESULTS->Move(WIDTH - 8 - 150, 26 + 78 * 3 + PLOT_H + 8, 150, BUTTON_H);
    d.cmdRESULTS->SetCaption("前の対戦の結果");
    d.cmdRESULTS->SetEnabled(false);
    d.cmdRESULTS->onClick = [] {
        // Checked again at the click: the game may have moved on since the last refresh.
        if (!LastResultsReady()) return;
        frmSTATS->cmdRESULTS->SetEnabled(false);
        ShowLastResults();
        RefreshFrmSTATS();
    };
    d.tmrREFRESH.onTimer = [] {
        if (!frmSTATS->form.Visible()) return;
        if (frmSTATS->nDrawn != gnStatsChanges) RefreshFrmSTATS();
        frmSTATS->cmdRESULTS->SetEnabled(LastResultsReady());
    };
}

void RefreshFrmSTATS() {
    if (!frmSTATS) return;
    tFrmSTATS& d = *frmSTATS;
    d.nDrawn = gnStatsChanges;
    const std::vector<tStatsRecord>& h = StatsHistory();
    double now = SteadySeconds();
    d.lblBODY(0).SetCaption(tallyText(StatsWithRunning(gtStatsBattle, now)));
    d.lblBODY(1).SetCaption(tallyText(StatsWithRunning(gtStatsSession, now)));
    d.lblHEAD(1).SetCaption("起動してから (" + Str(gnStatsBattles) + "戦)");
    d.lblBODY(2).SetCaption(bestText(h));
    d.lblHEAD(3).SetCaption(plotHeading(h));
    drawPlot(*d.picPLOT, h);
    d.cmdRESULTS->SetEnabled(LastResultsReady());
}

void ToggleFrmSTATS() {
    LoadFrmSTATS();
    if (frmSTATS->form.Visible()) {
        frmSTATS->tmrREFRESH.SetEnabled(false);
        frmSTATS->form.Hide();
        return;
    }
    RefreshFrmSTATS();
    frmSTATS->form.SetPixelScale(SmallWindowScale(), false);
    frmSTATS->form.ShowWithoutFocus(); // the keys stay with the main window
    frmSTATS->tmrREFRESH.SetEnabled(true);
}
