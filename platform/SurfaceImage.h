// The toolkit's side of a surface (platform-internal).
#pragma once
#include "platform/Surface.h"
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

class QPainter;

// Always Format_RGB32: one 0xFFRRGGBB word per pixel.
struct SurfaceImage {
    QImage img;
};

// &HBBGGRR and the toolkit's colours.
inline QColor QtColour(uint32_t c) {
    if (c & 0x80000000u) return QColor(0xD4, 0xD0, 0xC8); // a system colour: the face colour
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline uint32_t Pixel(uint32_t c) { // &HBBGGRR to the image's 0xFFRRGGBB
    if (c & 0x80000000u) return 0xFFD4D0C8u;
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline QRect QtRect(const SurfaceRect& r) {
    return QRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}
inline uint32_t BGR(uint32_t px) {
    return ((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16);
}
// The program's fonts on the toolkit: "ＭＳ ゴシック" is drawn with IPAGothic (and the
// proportional and Mincho faces with their IPA counterparts); sizes in points become pixel
// heights at the screen's dots per inch, as the player's system renders them.
QFont QtFont(const Font& f);
// Paints what the surface shows (its drawing, or its picture on the back colour).
void PaintSurface(QPainter& p, const Surface& s);
