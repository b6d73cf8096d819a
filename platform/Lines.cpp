#include "platform/Lines.h"
#include "platform/SurfaceImage.h"
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

bool slanted(const tLineSeg& l) {
    return l.x1 != l.x2 && l.y1 != l.y2;
}

// Both end points inside the image, so every pixel of the line is.
bool inside(const QImage& im, const tLineSeg& l) {
    const int w = im.width(), h = im.height();
    return std::min(l.x1, l.x2) >= 0 && std::min(l.y1, l.y2) >= 0 && std::max(l.x1, l.x2) < w &&
           std::max(l.y1, l.y2) < h;
}

// No pixel of the line inside the image: its bounding box misses it.
bool outside(const QImage& im, const tLineSeg& l) {
    return std::max(l.x1, l.x2) < 0 || std::max(l.y1, l.y2) < 0 ||
           std::min(l.x1, l.x2) >= im.width() || std::min(l.y1, l.y2) >= im.height();
}

// A slanted line inside the image, the very pixels of the toolkit's aliased pen one pixel
// wide: the longer axis walked one pixel at a time from its lower end to its upper end, both
// drawn; the other coordinate kept in 16.16 fixed point, its step per pixel rounded toward
// zero, started half a step in (rounded up) when it grows and on the end point when it falls;
// each pixel at the integer part. Held to the painter on a table of lines in every octant.
// The other coordinate never leaves the range between its two end points (the step rounded
// toward zero falls short of the slope, the half step stays below a pixel), so a line whose
// end points are inside stays inside.
void raster(QImage& im, tLineSeg l, uint32_t px) {
    int a1 = l.x1, b1 = l.y1, a2 = l.x2, b2 = l.y2; // a: the longer axis
    const bool steep = std::abs(l.y2 - l.y1) > std::abs(l.x2 - l.x1);
    if (steep) {
        std::swap(a1, b1);
        std::swap(a2, b2);
    }
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int64_t step = int64_t(b2 - b1) * 65536 / (a2 - a1);
    int64_t b = int64_t(b1) * 65536 + (step > 0 ? (step + 1) >> 1 : 0);
    uchar* const bits = im.bits();
    const qsizetype stride = im.bytesPerLine();
    if (steep) { // a row a pixel
        uchar* row = bits + a1 * stride;
        for (int a = a1; a <= a2; ++a, b += step, row += stride)
            reinterpret_cast<uint32_t*>(row)[b >> 16] = px;
    } else { // a column a pixel
        uint32_t* const col = reinterpret_cast<uint32_t*>(bits) + a1;
        for (int k = 0; k <= a2 - a1; ++k, b += step)
            reinterpret_cast<uint32_t*>(reinterpret_cast<uchar*>(col) + (b >> 16) * stride)[k] = px;
    }
}

} // namespace

void DrawLines(Surface& s, std::span<const tLineSeg> lines, uint32_t colour) {
    // The slanted ones inside the surface by the raster; those that leave it through the
    // painter, whose clipping moves the pixels near the edge in ways the raster does not
    // follow; the level and upright ones as Line draws them. What changes is the box that
    // holds the slanted ones (Line tells its own).
    std::optional<SurfaceRect> box;
    for (const tLineSeg& l : lines) {
        if (!slanted(l)) continue;
        const SurfaceRect r = SurfaceRectOf(l.x1, l.y1, l.x2, l.y2);
        box = box ? SurfaceRect{std::min(box->x0, r.x0), std::min(box->y0, r.y0),
                                std::max(box->x1, r.x1), std::max(box->y1, r.y1)}
                  : r;
    }
    QImage* const im = box ? &s.image(*box)->img : nullptr; // only the slanted ones use it
    const uint32_t px = Pixel(colour);
    std::optional<QPainter> p;
    for (const tLineSeg& l : lines) {
        if (!slanted(l)) {
            s.Line(l.x1, l.y1, l.x2, l.y2, colour);
        } else if (inside(*im, l)) {
            raster(*im, l, px);
        } else if (!outside(*im, l)) {
            if (!p) {
                p.emplace(im);
                p->setPen(QtColour(colour));
            }
            p->drawLine(l.x1, l.y1, l.x2, l.y2);
        }
    }
}

void LineByPainter(Surface& s, int x1, int y1, int x2, int y2, uint32_t colour) {
    QPainter p(&s.image()->img);
    p.setPen(QtColour(colour));
    p.drawLine(x1, y1, x2, y2);
}
