#include "platform/Lines.h"
#include "platform/SurfaceImage.h"
#include <QPainter>

void DrawLines(Surface& s, const std::vector<tLineSeg>& lines, uint32_t colour) {
    // All of one colour, so the order does not matter: the slanted ones with one painter,
    // then the level and upright ones as Line draws them, without a painter.
    bool slanted = false;
    for (const tLineSeg& l : lines) slanted = slanted || (l.x1 != l.x2 && l.y1 != l.y2);
    if (slanted) {
        QPainter p(&s.image()->img);
        p.setPen(QtColour(colour));
        for (const tLineSeg& l : lines)
            if (l.x1 != l.x2 && l.y1 != l.y2) p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    for (const tLineSeg& l : lines)
        if (l.x1 == l.x2 || l.y1 == l.y2) s.Line(l.x1, l.y1, l.x2, l.y2, colour);
}
