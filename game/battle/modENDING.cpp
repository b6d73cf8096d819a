#include "game/battle/modENDING.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/screens/modLAYERS.h"
#include "game/script/modCompile.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <algorithm>

namespace {
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t BLUE = 0xFF0000;
constexpr int16_t SCREEN = 1;  // the ending surface, covering the window
constexpr int16_t SHEET = 111; // the picture sheet: ending tiles or the logo
constexpr int LOGO_W = 356, LOGO_H = 72;
constexpr int TILE_W = 400, TILE_H = 200;
constexpr int POINTS_MAX = 99;

std::string projectFile(const std::string& name) {
    return PathJoin(gsDataPath, gsProject + "\\" + name);
}

int windowWidth() {
    return frmMAIN->form.ClientWidth();
}
int windowHeight() {
    return frmMAIN->form.ClientHeight();
}

void printAt(const std::string& text, double x, double y, uint32_t colour) {
    PictureBox& pic = frmMAIN->PIC(SCREEN);
    Surface& s = pic.surface();
    pic.SetForeColor(colour);
    s.currentX = CInt(x);
    s.currentY = CInt(y);
    s.Print(text);
    pic.Refresh();
}

void copyFromSheet(int sx, int sy, int w, int h, double dx, double dy) {
    PictureBox& pic = frmMAIN->PIC(SCREEN);
    BitBlt(pic.surface(), CInt(dx), CInt(dy), w, h, frmMAIN->PIC(SHEET).surface(), sx, sy,
           ROP_COPY);
    pic.Refresh();
}

// Sets up the picture sheet and returns the music of the file.
int16_t prepareSheet(int16_t who, int16_t musicNo) {
    PictureBox& sheet = frmMAIN->PIC(SHEET);
    if (who == -1) {
        sheet.LoadPicture(FindPicFile(PathJoin(gsDataPath, "CG\\LOGO.BMP")));
        sheet.SetWidth(LOGO_W);
        sheet.SetHeight(LOGO_H);
        return musicNo;
    }
    std::string pic = FindPicFile(projectFile("END" + ZeroPad(who, 2) + ".BMP"));
    if (!pic.empty()) {
        sheet.SetWidth(800);
        sheet.SetHeight(800);
        sheet.LoadPicture(pic);
    } else {
        // No sheet of this character: PIC shows nothing rather than the last battle's field.
        sheet.Cls();
        sheet.ClearPicture();
    }
    return 4;
}

// Where a line of the ending screen starts to stand centred, by the width it is drawn in:
// a half-width character takes half the room of a full-width one, so counting characters
// would push a line holding ASCII left of the centre. All-full-width lines stand where
// 20 pixels a character puts them.
double centredX(const std::string& text) {
    return (windowWidth() - double(frmMAIN->PIC(SCREEN).surface().TextWidth(text))) / 2;
}

// One command line; L is the line counter of the text positions.
void runLine(const std::string& line, int16_t& L) {
    std::string command, arg;
    SplitStatement(LTrim(line), command, arg);
    if (command == "CLS") {
        PictureBox& pic = frmMAIN->PIC(SCREEN);
        pic.Cls();
        pic.Refresh();
        L = 0;
    } else if (command == "MSG") {
        std::string colour = GetField(arg, 2);
        L = Add16(L, 1);
        printAt(GetField(arg, 1), 60, 220 + 30 * L,
                colour == "BLUE"  ? BLUE
                : colour == "RED" ? RED
                                  : WHITE);
    } else if (command == "MSGEX") {
        std::string msg = GetField(arg, 1);
        L = Add16(L, 1);
        printAt(msg, centredX(msg), 50 + 35 * L, GetField(arg, 2) == "BLUE" ? BLUE : WHITE);
    } else if (command == "WAIT") {
        WaitTime(CInt(Val(arg)));
    } else if (command == "PIC") {
        int16_t n = CInt(Val(arg));
        copyFromSheet(n % 2 != 0 ? TILE_W : 0, (n / 2) * TILE_H, TILE_W, TILE_H, 95, 10);
    } else if (command == "LOGO") {
        copyFromSheet(0, 0, LOGO_W, LOGO_H, (windowWidth() - LOGO_W) / 2.0,
                      (windowHeight() - LOGO_H) / 3.0);
        L = Add16(L, 3);
    } else if (command == "MOVE") {
        L = CInt(Val(arg));
    }
}

// The score line: ten characters, right-aligned in full-width spaces, full-width digits.
std::string scoreText(int32_t score) {
    std::string digits;
    for (char c : std::to_string(score))
        digits += c == '-' ? std::string("－") : Chr(char32_t(U'０' + (c - '0')));
    return Right(StringOf(7, "　") + digits + "Ｐｔｓ", 10);
}

// One more point for the character, at most 99, written back as two digits.
void raisePoints(int16_t chr) {
    if (chr < 0 || chr > 63) return;
    if (Len(gsChrPoints) < 128) gsChrPoints += std::string(128 - Len(gsChrPoints), '0');
    int16_t p = CInt(Val(Mid(gsChrPoints, 2 * chr + 1, 2)));
    p = int16_t(std::min<int>(p + 1, POINTS_MAX));
    gsChrPoints = Left(gsChrPoints, 2 * chr) + ZeroPad(p, 2) + Mid(gsChrPoints, 2 * chr + 3);
}
} // namespace

void ReadEndLines(int16_t who, std::vector<std::string>& lines) {
    lines.clear();
    std::string file = projectFile(who == -1 ? "STAFF.TXT" : "END" + ZeroPad(who, 2) + ".TXT");
    if (!FileExists(file)) return;
    std::vector<std::string> all;
    ReadTextLines(file, all);
    for (std::string& line : all)
        if (!Trim(line).empty()) lines.push_back(std::move(line));
}

void RunEnding(int16_t who, int16_t musicNo) {
    std::vector<std::string> lines;
    ReadEndLines(who, lines);
    ClearLayers(0x000000);
    PictureBox& screen = frmMAIN->PIC(SCREEN);
    screen.Move(0, 0, windowWidth(), windowHeight());
    screen.SetVisible(true);
    SetFont(SCREEN, 15);
    PlayMusic(prepareSheet(who, musicNo));
    int16_t L = 0;
    for (const std::string& line : lines) {
        if (gnMode == MODE_END) break;
        // A line whose number cannot be used is passed over like an unknown command.
        Try([&] { runLine(line, L); });
    }
    StopMidi();
    // The sheet is the battle field's layer: the next battle must load its background again.
    gsBackName = "";
}

void Ending(int16_t musicNo) {
    RunEnding(gnSlotChr(0), musicNo);
    RunEnding(-1, musicNo);
    WaitKey();

    PictureBox& screen = frmMAIN->PIC(SCREEN);
    screen.Cls();
    screen.Refresh();
    double x = (windowWidth() - 200) / 2.0;
    printAt("ＹＯＵＲ　ＳＣＯＲＥ", x, 85, BLUE);
    printAt(scoreText(gnScore(0)), x, 120, WHITE);

    raisePoints(gnSlotChr(0));
    KeepChrPoints();
    // Reloading the settings resets the masks that the scenario table built at start-up;
    // they are kept, so the roster and the next course still see every character.
    int16_t maxChr = gnMaxChr, selMax = gnSelMax;
    std::string chrUse = gsChrUse, selUse = gsSelUse;
    SaveSetting();
    LoadStartup();
    gnMaxChr = maxChr;
    gnSelMax = selMax;
    gsChrUse = chrUse;
    gsSelUse = selUse;
    LoadChrRoster();
    WaitKey();
}

void KeepChrPoints() {
    Try([] { SaveExtraSetting(KEPT_POINTS_SECTION, KEPT_POINTS_KEY, gsChrPoints); });
}

void ApplyKeptChrPoints() {
    std::string kept;
    Try([&] { kept = GetExtraSetting(KEPT_POINTS_SECTION, KEPT_POINTS_KEY); });
    if (kept.size() == 128 &&
        std::all_of(kept.begin(), kept.end(), [](char c) { return c >= '0' && c <= '9'; }))
        gsChrPoints = kept;
}
