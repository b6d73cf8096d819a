// The programs' icon: a keycap with two crossed blades on a night-blue tile, drawn from one
// list of shapes both as PNG pictures (48 to 256 pixels) and as a scalable SVG.
#pragma once
#include <QImage>
#include <string>
#include <vector>

// The sizes the desktop's icon theme gets as pictures.
inline const std::vector<int> kIconSizes = {48, 64, 128, 256};

// The icon drawn at size × size pixels.
QImage DrawIcon(int size);
// The same shapes as an SVG document (a 256 × 256 view box).
std::string IconSvg();
// Writes keyduel.svg and keyduel-N.png for every size into dir (created when missing).
bool WriteIcons(const std::string& dir, std::string& error);
