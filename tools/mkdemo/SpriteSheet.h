// The fighters' sprite sheets CHnn.BMP (1000 x 1000, cells of 100 x 100, some wide,
// tall or both) with their masks CHnnM.BMP, and the pattern table that names the cells.
#pragma once
#include "tools/mkdemo/Roster.h"
#include <QImage>
#include <string>
#include <vector>

class DemoWriter;

// Pattern numbers (the index into a character's [パターン] list), the same for everyone.
enum Pattern {
    kPatStand = 1,
    kPatStand2,
    kPatStep,
    kPatPunch,
    kPatKick,
    kPatCast,
    kPatHurt,
    kPatGuard,
    kPatCheer,
    kPatJump,
    kPatDash,
    kPatHurt2,
    kPatCrouch,
    kPatDown,
    kPatSwing,
    kPatVictory,
    kPatSpecial,
    kPatBeam,
    kPatSpark,
    kPatOrb,
    kPatDizzy,
    kPatDust,
    kPatFinisher,
    kPatRush,
    kPatThrown,
    kPatLast = kPatThrown
};

// The 100 cell codes of the pattern list (element 0 is pattern 1).
std::vector<int> PatternCodes();

// The arguments x, y, width, height of a chrput statement.
struct CellArgs {
    int x, y, w, h;
};
// A figure pattern whose figure stands with its centre at figureX and its feet on groundY,
// in the coordinates of the side that owns the script (its own fighter on the left).
CellArgs PlaceFigure(int pattern, int figureX, int groundY);
// An effect pattern centred on (cx, cy).
CellArgs PlaceEffect(int pattern, int cx, int cy);

// Where a battle draws its fighters standing: the feet of the standing cell.
constexpr int kHomeX = 100;
constexpr int kGround = 217;

// Both halves of the sheet as drawn (sprite on black, black-on-white mask).
struct SheetImages {
    QImage sprite, mask;
};
SheetImages DrawSheet(const Character& c);
void WriteSpriteSheet(DemoWriter& out, const Character& c, const std::string& folder);
