// The maker's logo CG\LOGO.BMP (356 x 72) and the title picture TITLE.BMP, which covers
// the game window's client area (582 x 413).
#pragma once
#include <QPainter>
#include <string>

class DemoWriter;

constexpr int kClientW = 582, kClientH = 413;
// The boxes shown over the title: the menu (16, 16, 116 wide) and the options box (16, 16,
// 216 wide), each up to 166 high. The game's name keeps right of them.
constexpr int kBoxesRight = 16 + 216, kBoxesBottom = 16 + 166;

// The logo: the game's name on seven key caps, in a 356 x 72 box at `at`.
void DrawLogo(QPainter& p, QPointF at, double scale = 1.0);
// The title picture; without the name (logo and subtitle) for comparison.
QImage TitlePicture(bool withName = true);
void WriteTitleArt(DemoWriter& out, const std::string& folder);
