#include "tools/mkdemo/Icon.h"
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {
// One filled rounded rectangle on the 256-unit grid, turned by `angle` degrees about the
// tile's centre.
struct Shape {
    double x, y, w, h, radius;
    unsigned rgb;
    double angle;
};

// Back to front: the tile, the keycap's side and top, then the blades, each a blade and
// its guard.
const std::vector<Shape> kShapes = {
    {8, 8, 240, 240, 44, 0x1B2A4A, 0},   {44, 70, 168, 150, 30, 0x8E97AB, 0},
    {44, 44, 168, 150, 30, 0xF3F3F0, 0}, {120, 30, 16, 170, 6, 0xD8342C, 45},
    {92, 168, 72, 14, 7, 0x7A1510, 45},  {120, 30, 16, 170, 6, 0x2C6BD8, -45},
    {92, 168, 72, 14, 7, 0x10307A, -45},
};

std::string hex(unsigned rgb) {
    char b[8];
    std::snprintf(b, sizeof b, "#%06X", rgb & 0xFFFFFF);
    return b;
}
} // namespace

QImage DrawIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    for (const Shape& s : kShapes) {
        p.save();
        p.translate(128, 128);
        p.rotate(s.angle);
        p.translate(-128, -128);
        p.setBrush(QColor(QRgb(s.rgb)));
        p.drawRoundedRect(QRectF(s.x, s.y, s.w, s.h), s.radius, s.radius);
        p.restore();
    }
    return img;
}

std::string IconSvg() {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n";
    // Each rounded rectangle as a path of four sides and four quarter circles, its points
    // turned about the centre: the same outline as the pictures, without transforms.
    for (const Shape& s : kShapes) {
        const double a = s.angle * M_PI / 180, c = std::cos(a), n = std::sin(a), r = s.radius;
        auto pt = [&](double x, double y) {
            char b[48];
            std::snprintf(b, sizeof b, "%.2f %.2f", 128 + (x - 128) * c - (y - 128) * n,
                          128 + (x - 128) * n + (y - 128) * c);
            return std::string(b);
        };
        const double l = s.x, t = s.y, rt = s.x + s.w, bt = s.y + s.h;
        char arc[64];
        std::snprintf(arc, sizeof arc, " A %g %g 0 0 1 ", r, r);
        svg += "  <path fill=\"" + hex(s.rgb) + "\" stroke=\"none\" d=\"M " + pt(l + r, t) + " L " +
               pt(rt - r, t) + arc + pt(rt, t + r) + " L " + pt(rt, bt - r) + arc + pt(rt - r, bt) +
               " L " + pt(l + r, bt) + arc + pt(l, bt - r) + " L " + pt(l, t + r) + arc +
               pt(l + r, t) + " Z\"/>\n";
    }
    return svg + "</svg>\n";
}

bool WriteIcons(const std::string& dir, std::string& error) {
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        error = "cannot create " + dir;
        return false;
    }
    for (int size : kIconSizes) {
        std::string path = dir + "/keyduel-" + std::to_string(size) + ".png";
        if (!DrawIcon(size).save(QString::fromStdString(path), "PNG")) {
            error = "cannot write " + path;
            return false;
        }
    }
    std::string path = dir + "/keyduel.svg";
    std::ofstream out(path, std::ios::binary);
    out << IconSvg();
    if (!out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
