// The maker's logo CG\LOGO.BMP (356 x 72) and the title picture TITLE.BMP, which covers
// the game window's client area (582 x 413).
#pragma once
#include <QPainter>
#include <string>

class DemoWriter;

constexpr int kClientW = 582, kClientH = 413;

// The logo: the game's name on seven key caps, in a 356 x 72 box at `at`.
void DrawLogo(QPainter& p, QPointF at, double scale = 1.0);
void WriteTitleArt(DemoWriter& out, const std::string& folder);
