/*
 * Takes the player from three menus (file, kind, length) through a timed run of words to the
 * results screen. Main_Practice drives it in a fixed order: askChoice fills a tPracticeChoice,
 * SetUpPractice turns it into the words and the ghost in gtPractice, RunPractice polls the typing
 * and counts finished words, and putAway brings back the battle's controls. The drawing functions
 * read gtPractice, the entry text and the battle's tally, so they need a run that is set up and
 * started. MODE_END in gnMode means the game is closing; the menus and the typing loop test it to
 * back out early.
 */
#include "game/practice/modPRACTICE.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMENU_Box.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/practice/modRESULTS.h"
#include "game/screens/modLAYERS.h"
#include "game/typing/modDRILL.h"
#include "game/typing/modKEYFIG.h"
#include "game/typing/modREPORT.h"
#include "game/typing/modSTATS.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>
#include <cmath>
#include <ctime>

tPracticeRun gtPractice;

namespace {

constexpr uint32_t LAYOUT_BACK = 0xFF8080; // the battle screen's
// Colours hold blue in the high byte and red in the low one, so 0x00FFFF is yellow and 0xFF0000
// blue.
constexpr uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, GREY = 0xA0A0A0, YELLOW = 0x00FFFF;
constexpr uint32_t TITLE_BLUE = 0xFF0000; // the battle's round titles
constexpr int16_t MENU_ROWS = 8;          // word files a page of the menu shows
constexpr int TRACK_L = 40, TRACK_R = 440, TRACK_Y = 138;
constexpr double REDRAW_SECS = 0.1;

int16_t field() {
    return gnLayer(1);
}

bool closing() {
    return gnMode == MODE_END;
}

// A menu of captions at the title's place; the index chosen, or -1 (cancelled, closed).
int16_t ask(const std::vector<std::string>& captions, int16_t style) {
    VbArray<tMenuItem> items;
    items.ReDim(0, int32_t(captions.size()) - 1);
    // Each item carries its own index, so the answer of the menu can index the captions directly.
    for (size_t i = 0; i < captions.size(); ++i) items(int32_t(i)) = {captions[i], 0, int16_t(i)};
    ClearKey();
    int16_t chosen = SelectMenu(style, 16, 16, items, VB_TRUE, 0);
    if (chosen < 0 || chosen >= int16_t(captions.size())) return -1;
    PlaySE(1, 1);
    return chosen;
}

// The word file by its title, MENU_ROWS a page; 0 when none was chosen.
int32_t askFile() {
    const std::vector<std::string> titles = WordFileTitles();
    if (titles.empty()) return 0;
    size_t page = 0;
    for (;;) {
        std::vector<std::string> rows;
        const size_t from = page * MENU_ROWS;
        const size_t to = std::min(titles.size(), from + MENU_ROWS);
        for (size_t i = from; i < to; ++i) rows.push_back(titles[i]);
        // With exactly eight titles there is no paging row; from nine on, each page gets one extra
        // row at its end.
        const bool more = titles.size() > MENU_ROWS;
        if (more) rows.push_back(to < titles.size() ? "つぎへ ▼" : "はじめへ ▲");
        int16_t c = ask(rows, 2);
        if (c < 0) return 0;
        // The paging row is the last one. With 20 titles, page 2 holds titles 17 to 20 and its
        // fifth row leads back to page 0.
        if (more && size_t(c) == rows.size() - 1) {
            page = to < titles.size() ? page + 1 : 0;
            continue;
        }
        // File numbers start at 1: row 2 of page 1 gives 8 + 2 + 1 = 11. This relies on
        // WordFileTitles keeping one entry for each file.
        return int32_t(from + size_t(c) + 1);
    }
}

// Fills the choice menu by menu. On false it may be half filled, so the caller must drop it.
bool askChoice(tPracticeChoice& c) {
    c.nFile = askFile();
    if (c.nFile == 0 || closing()) return false;
    int16_t kind = ask({"ふつう", "にがて"}, 3);
    if (kind < 0 || closing()) return false;
    c.bDrill = kind == 1;
    std::vector<std::string> lengths;
    for (int32_t n : PRACTICE_LENGTHS) lengths.push_back(StatsPracticeLength(n));
    int16_t len = ask(lengths, 3);
    if (len < 0 || closing()) return false;
    // The captions were built from PRACTICE_LENGTHS in order, so the row chosen is also the index
    // of the length.
    c.nWords = PRACTICE_LENGTHS[len];
    return true;
}

// The battle screen without an opponent: the field with the backdrop, the person's word and
// entry box; the abilities, names, gauges and the other side's word stay hidden.
void layOut() {
    tFrmMAIN& m = *frmMAIN;
    ClearLayers(LAYOUT_BACK);
    for (int n = 0; n <= 20; ++n) m.PIC(n).SetBorder(false);
    for (int k = 1; k <= 3; ++k) m.PIC(gnLayer(k)).Move(50, 70, 480, 240);
    SetBack("");
    PictureBox& f = m.PIC(field());
    f.SetBorder(true);
    f.SetVisible(true);
    ResetTypeFrame();
    for (int i = 0; i <= 5; ++i) m.lblABL(i).SetVisible(false);
    for (int i = 0; i <= 1; ++i) m.lblNames(i).SetVisible(false);
    m.lblEXNAME(1).SetVisible(false);
    m.txtINPUT(1).SetVisible(false);
    // The title comes from the loaded word file, so SetUpPractice has to run before this.
    m.lblTITLE->SetCaption(gsWordTitle);
}

// Puts the typing frame back as the battle expects it.
void putAway() {
    tFrmMAIN& m = *frmMAIN;
    for (int i = 0; i <= 5; ++i) m.lblABL(i).SetVisible(true);
    for (int i = 0; i <= 1; ++i) m.lblNames(i).SetVisible(true);
    m.lblEXNAME(1).SetVisible(true);
    m.txtINPUT(1).SetVisible(true);
    m.fraTYPES->SetVisible(false);
    m.lblGUIDE->SetVisible(false);
}

std::string weakText(const std::vector<std::string>& kana) {
    std::string s;
    for (const std::string& k : kana) s += (s.empty() ? "" : "・") + k;
    return s;
}

std::string clockText(double secs) {
    // Whole seconds, rounded down and never below 0: 125.9 becomes 2 minutes and 05 seconds.
    // Minutes simply run on past 59.
    long s = long(std::floor(std::max(0.0, secs)));
    return Str(s / 60) + ":" + ZeroPad(int16_t(s % 60), 2);
}

} // namespace

void modPRACTICE_Reset() {
    gtPractice = tPracticeRun{};
}

std::vector<std::string> WordFileTitles() {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= gnTextCount; ++i) {
        std::string title;
        // A read that fails leaves the title empty, and the file's name takes its place below. The
        // entry is never skipped, since entry i - 1 must stand for file i.
        Try([&] {
            TextReader f(PathJoin(PathJoin(gsDataPath, "TEXT"), gsTextFile(i)));
            title = Trim(f.ReadField());
        });
        out.push_back(title.empty() ? gsTextFile(i) : title);
    }
    return out;
}

void SetUpPractice(const tPracticeChoice& c) {
    // Starts from an empty run, so that no ghost, note or word count of the practice before
    // carries over.
    gtPractice = tPracticeRun{};
    LoadWordFileAt(c.nFile); // the words, the title, and a fresh count of the keys
    std::vector<std::string> words;
    for (int32_t i = 1; i <= gnWordCount; ++i) words.push_back(gtWord(i).sWord);
    std::vector<std::string> weak;
    if (c.bDrill) {
        // With no weak kana on record the list stays empty, the same as for the ordinary kind, and
        // the note tells the player so.
        weak = DrillWeakKana(DrillFromRecords());
        gtPractice.sNote =
            weak.empty() ? "まだ記録がないので、ふつうで練習します" : "にがて: " + weakText(weak);
    }
    gtPractice.tWords =
        DrawPracticeWords(words, size_t(c.nWords), weak, uint32_t(std::time(nullptr)));
    // The ghost: the best finished practice of this file and length, by its keys.
    tStatsRecord best;
    // The ghost races only if its history line also turns back into a key record; otherwise bGhost
    // stays false.
    if (BestPractice(StatsHistory(), gsWordTitle, StatsPracticeLength(c.nWords), best))
        gtPractice.bGhost = RecordOfLine(best, gtPractice.tGhost);
}

// Counts from the start set in RunPractice and keeps growing after the last word.
double PracticeSeconds() {
    return SteadySeconds() - gtPractice.fStart;
}

double PracticeOwnWords() {
    double w = gtPractice.nDone;
    // After the last word nDone equals the number of words, and there is no showing word to index.
    if (size_t(gtPractice.nDone) < gtPractice.tWords.size()) {
        // The part of the showing word the entry spells already.
        const std::string& word = gtPractice.tWords[size_t(gtPractice.nDone)];
        const size_t n = Len(word);
        // Three words done and two of four characters spelled give 3.5, so the marker moves within
        // a word too.
        if (n > 0) w += double(StatsSpelled(gsEntryText, word)) / double(n);
    }
    return std::min(w, double(gtPractice.tWords.size()));
}

double PracticeGhostWords() {
    return gtPractice.bGhost ? KeyWordsAt(gtPractice.tGhost, PracticeSeconds()) : 0;
}

int PracticeTrackX(double words) {
    // At least 1, so an empty word list cannot divide by zero. Five of 20 words give 40 + 400 *
    // 0.25 = 140.
    const double n = std::max<double>(1, double(gtPractice.tWords.size()));
    return TRACK_L + int(std::lround((TRACK_R - TRACK_L) * std::clamp(words / n, 0.0, 1.0)));
}

void DrawPracticeField() {
    tFrmMAIN& m = *frmMAIN;
    PictureBox& pic = m.PIC(field());
    Surface& s = pic.surface();
    // Copies the backdrop from layer 2 first, which wipes the figures and markers of the last
    // drawing.
    BitBlt(s, 0, 0, 480, 240, m.PIC(gnLayer(2)).surface(), 0, 0, ROP_COPY);
    // Takes in the time running up to now, so the figures move between keys as well.
    const tStatsTally t = StatsWithRunning(gtStatsBattle, SteadySeconds());
    SetFont(field(), 18);
    PrintOutlined("ＰＲＡＣＴＩＣＥ", 150, 8, TITLE_BLUE, field());
    // The figures and the track on a black panel with the text cells' white frame.
    s.FillBox(20, 44, 459, 205, BLACK);
    s.Box(21, 45, 458, 204, WHITE);
    s.Box(23, 47, 456, 202, WHITE);
    SetFont(field(), 12);
    auto print = [&s](int x, int y, const std::string& text, uint32_t colour) {
        s.foreColor = colour;
        s.currentX = x;
        s.currentY = y;
        s.Print(text);
    };
    print(36, 58,
          "KPM " + StatsFixed1(StatsKpm(t)) + "　正確さ " + StatsFixed1(StatsAccuracy(t)) +
              "%　時間 " + clockText(PracticeSeconds()),
          WHITE);
    print(36, 82, Str(long(gtPractice.nDone)) + " / " + Str(long(gtPractice.tWords.size())) + " 語",
          YELLOW);
    SetFont(field(), 9);
    if (!gtPractice.sNote.empty()) print(36, 182, gtPractice.sNote, WHITE);
    if (!gtPractice.bGhost) print(300, 182, "ベストの記録: なし", GREY);
    // The track: the words from start to end, the player below it, the ghost above.
    s.FillBox(TRACK_L, TRACK_Y - 1, TRACK_R, TRACK_Y + 1, WHITE);
    s.Line(TRACK_L, TRACK_Y - 5, TRACK_L, TRACK_Y + 5, WHITE);
    s.Line(TRACK_R, TRACK_Y - 5, TRACK_R, TRACK_Y + 5, WHITE);
    if (gtPractice.bGhost) {
        const int gx = PracticeTrackX(PracticeGhostWords());
        s.FillBox(gx - 3, TRACK_Y - 14, gx + 3, TRACK_Y - 4, GREY);
        print(gx - 14, TRACK_Y - 28, "GHOST", GREY);
    }
    // The player's marker hangs below the line and the ghost's stands above it, so both stay
    // visible when level.
    const int x = PracticeTrackX(PracticeOwnWords());
    s.FillBox(x - 3, TRACK_Y + 4, x + 3, TRACK_Y + 14, YELLOW);
    print(x - 8, TRACK_Y + 16, "YOU", YELLOW);
    pic.Refresh();
}

bool RunPractice() {
    tFrmMAIN& m = *frmMAIN;
    layOut();
    ClearKey();
    // The clock starts after the layout is done, so setting up the screen costs the player no
    // time.
    gtPractice.fStart = SteadySeconds();
    bool esc = false;
    // A value before any clock reading, so the first pass draws at once.
    double drawn = -1;
    while (size_t(gtPractice.nDone) < gtPractice.tWords.size() && !esc && !closing()) {
        InitPracticeWord(gtPractice.tWords[size_t(gtPractice.nDone)]);
        bool enter = false;
        for (;;) {
            // Empties the key queue on each pass; Enter and Esc are remembered, other keys taken
            // here are dropped.
            for (int16_t key; (key = TakeKeyPress()) != 0;) {
                if (key == KEY_RETURN) enter = true;
                if (key == KEY_ESCAPE) esc = true;
            }
            if (esc || closing()) break;
            // An Enter counts for one poll. It is set when one came from the queue, and a leftover
            // one is zeroed; other key codes pass unchanged.
            gnKeyCode = enter ? KEY_RETURN : (gnKeyCode == KEY_RETURN ? 0 : gnKeyCode);
            enter = false;
            // Anything but 0 ends the showing word; the outer loop then puts up the next one or
            // stops after the last.
            if (PollTyping() != 0) {
                gtPractice.nDone += 1;
                break;
            }
            // Typing is polled about every 0.05 s, but the field is redrawn at most ten times a
            // second.
            if (SteadySeconds() - drawn >= REDRAW_SECS) {
                drawn = SteadySeconds();
                DrawPracticeField();
            }
            DoEventsUntil(SteadySeconds() + 0.05);
        }
    }
    CloseExchange(); // Esc counts the word showing up to now
    // The loop may leave between two redraws, so the final state is drawn once more.
    DrawPracticeField();
    m.txtINPUT(0).SetLocked(true);
    const tStatsTally& t = gtStatsBattle;
    // Must come after CloseExchange, which brings the tally up to date. Without any key nothing is
    // recorded.
    if (t.nCorrect + t.nMissed + t.nBackspace == 0) return false;
    // A practice ended early is no best of its length: its line names the words done.
    const int32_t n = int32_t(gtPractice.tWords.size());
    StatsPracticeEnd(gtPractice.nDone, n);
    return true;
}

int16_t Main_Practice() {
    tFrmMAIN& m = *frmMAIN;
    m.PIC(1).LoadPicture(FindPicFile(PathJoin(gsDataPath, gsProject + "\\TITLE.BMP")));
    m.PIC(1).SetVisible(true);
    // Loads the sound that ask plays on channel 1, so it has to come before the menus.
    LoadSE(1, "WAV\\SE0001.WAV");
    tPracticeChoice c;
    const bool chosen = askChoice(c);
    StopSE(1);
    if (closing()) return MODE_END;
    if (!chosen) return MODE_TITLE;
    gnSubMode = 0;
    SetUpPractice(c);
    const bool typed = RunPractice();
    // Runs however the practice ended, so the title and the battle find their controls visible
    // again.
    putAway();
    if (closing()) return MODE_END;
    // An Esc after some typing still leads to the results; a run without a key goes straight back
    // to the title.
    if (typed) ShowResults(KeyRecRunning());
    return closing() ? MODE_END : MODE_TITLE;
}
