/*
 * Paints procedural background pictures with QPainter and hands them to a DemoWriter as BMP files.
 * DrawScene seeds one Rng, saves the painter and passes both to the routine for the scene, which
 * paints back to front in a field of 480 by 240 units; DrawArena does the same for the shared
 * arena. The picture functions scale a painter so that this field fills an image of the asked
 * size. Scene routines share Sky, Hills, Floor and Lit, and since later shapes cover earlier ones,
 * the order of calls is part of each picture. Text goes through Words, which refuses the stage
 * label's area.
 */
#include "tools/mkdemo/Scenery.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Paint.h"
#include "tools/mkdemo/Rng.h"
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <stdexcept>

namespace {

// Field size and the y of the floor's back edge, in scene units rather than pixels. The ground
// takes the 48 units from 192 down to 240.
constexpr double kW = 480, kH = 240, kFloor = 192;

struct Palette {
    QColor skyTop, skyBottom, light; // light tints the far things
};

// Sky spreads these colours over the sky, and Castle and Classroom reuse them for the view through
// their windows, so indoor and outdoor scenes agree on the time of day.
Palette PaletteOf(TimeOfDay t) {
    switch (t) {
    case TimeOfDay::Day:
        return {QColor(96, 168, 240), QColor(200, 232, 255), QColor(255, 255, 255)};
    case TimeOfDay::Evening:
        return {QColor(120, 80, 160), QColor(255, 170, 110), QColor(255, 190, 140)};
    case TimeOfDay::Night: return {QColor(14, 18, 52), QColor(54, 52, 110), QColor(110, 120, 190)};
    }
    return {};
}

// A colour as the time of day lights it.
QColor Lit(const QColor& c, TimeOfDay t) {
    // Day returns the colour as it is, so the colours written in the scenes are the daylight ones.
    // The other times mix in a tint and then lower the brightness: darker(130) divides it by 1.3,
    // leaving about 77 percent.
    switch (t) {
    case TimeOfDay::Day: return c;
    case TimeOfDay::Evening: return Mix(c, QColor(255, 150, 110), 0.25).darker(110);
    case TimeOfDay::Night: return Mix(c, QColor(40, 50, 110), 0.55).darker(130);
    }
    return c;
}

// The gradient runs its full range between 0 and bottom, so a scene with a high horizon passes a
// smaller bottom and still gets the pale lower colour at the horizon. Night draws a different
// number of random values than day or evening, which shifts what the caller's later draws from the
// same rng yield. The pen is left at NoPen and the brush at the last colour used.
void Sky(QPainter& p, TimeOfDay t, Rng& rng, double bottom = kFloor) {
    Palette pal = PaletteOf(t);
    QLinearGradient g(0, 0, 0, bottom);
    g.setColorAt(0, pal.skyTop);
    g.setColorAt(1, pal.skyBottom);
    p.fillRect(QRectF(0, 0, kW, bottom), g);
    p.setPen(Qt::NoPen);
    if (t == TimeOfDay::Night) {
        for (int i = 0; i < 70; ++i) {
            p.setBrush(QColor(255, 255, 230, rng.Int(120, 255)));
            double r = rng.Chance(0.15) ? 1.4 : 0.8;
            // The factor 0.7 keeps the stars in the upper part, away from the pale horizon: for a
            // bottom of 192 they end at about y 134.
            p.drawEllipse(QPointF(rng.Range(0, kW), rng.Range(0, bottom * 0.7)), r, r);
        }
        p.setBrush(QColor(255, 250, 220));
        p.drawEllipse(QPointF(400, 40), 16, 16);
        // A second disc in the sky's top colour, moved 8 right and 5 up, bites into the moon and
        // leaves a crescent on its lower left. It blends in because the gradient is still close to
        // skyTop at this height.
        p.setBrush(pal.skyTop);
        p.drawEllipse(QPointF(408, 35), 14, 14);
    } else {
        if (t == TimeOfDay::Evening) {
            p.setBrush(QColor(255, 220, 150));
            // The disc spans y 124 to 176. Harbor and Beach later fill water from y 140 down, so
            // there only the top 16 units stay visible and the sun appears to be setting into the
            // sea.
            p.drawEllipse(QPointF(360, 150), 26, 26);
        }
        for (int i = 0; i < 4; ++i) {
            QPointF c(rng.Range(20, 460), rng.Range(20, 80));
            p.setBrush(t == TimeOfDay::Day ? QColor(255, 255, 255, 220)
                                           : QColor(255, 210, 190, 200));
            // Four overlapping ellipses make one cloud: the x offsets are -20, -6, 8 and 22, and
            // every second one sits 6 higher to give a bumpy top.
            for (int k = 0; k < 4; ++k)
                p.drawEllipse(c + QPointF(k * 14 - 20, (k % 2) * -6), 16, 10);
        }
    }
}

// Fills everything below kFloor, so whatever was painted earlier is cut off at that line; scenes
// plant trees a little below it on purpose of this cover and draw paths or road marks afterwards.
// With 0 stripes just the gradient and the back edge are drawn.
void Floor(QPainter& p, const QColor& top, const QColor& bottom, const QColor& line, int stripes) {
    QLinearGradient g(0, kFloor, 0, kH);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRectF(0, kFloor, kW, kH - kFloor), g);
    p.setPen(QPen(line, 1.2));
    for (int i = 1; i <= stripes; ++i) {
        // The exponent above 1 widens the gaps towards the viewer, as in perspective. With 3
        // stripes the fractions 0.25, 0.5 and 0.75 become about 0.14, 0.38 and 0.67, giving y of
        // about 199, 210 and 224. Dividing by stripes + 1 keeps the last line off the bottom edge.
        double y = kFloor + (kH - kFloor) * std::pow(double(i) / (stripes + 1), 1.4);
        p.drawLine(QPointF(0, y), QPointF(kW, y));
    }
    p.setPen(QPen(line.darker(120), 2));
    p.drawLine(QPointF(0, kFloor), QPointF(kW, kFloor));
}

// Builds one closed outline: up the left edge to base, across in humps of random width, and back
// down to the floor. Callers that want depth call it again with a lower base, as Desert does.
void Hills(QPainter& p, const QColor& c, double base, double height, Rng& rng) {
    QPainterPath path(QPointF(0, kFloor));
    double x = 0;
    path.lineTo(0, base);
    while (x < kW) {
        double w = rng.Range(80, 160);
        // A quadratic curve rises only half way to its control point, so a crest is half as high
        // as height suggests: for base 160, height 40 and a factor of 1 the control point is at y
        // 120 and the crest at y 140.
        path.quadTo(x + w / 2, base - height * rng.Range(0.6, 1.2), x + w, base);
        x += w;
    }
    // The last hump ends at or beyond kW, so this closing side slopes outside the field and leaves
    // no gap at the right edge.
    path.lineTo(kW, kFloor);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// base is the foot of the trunk and size is roughly the whole height: the top ellipse is centred
// at 0.75 of it and reaches 0.26 further. The crown is painted after the trunk and hides its upper
// end.
void Tree(QPainter& p, QPointF base, double size, const QColor& leaves, const QColor& trunk) {
    p.setPen(QPen(trunk.darker(140), 1));
    p.setBrush(trunk);
    p.drawRect(QRectF(base.x() - size * 0.08, base.y() - size * 0.5, size * 0.16, size * 0.5));
    p.setBrush(leaves);
    p.setPen(QPen(leaves.darker(130), 1));
    for (QPointF o : {QPointF(0, -0.75), QPointF(-0.22, -0.55), QPointF(0.22, -0.55)})
        p.drawEllipse(base + o * size, size * 0.3, size * 0.26);
}

// Stacks three triangles from the ground up, each narrower than the one below. Their bases lie at
// 0.15, 0.40 and 0.65 of size and each is 0.4 tall, so a tier starts below the tip of the previous
// one and no gap opens between them.
void Pine(QPainter& p, QPointF base, double size, const QColor& leaves, bool snow) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 80, 50));
    p.drawRect(QRectF(base.x() - 2, base.y() - size * 0.2, 4, size * 0.2));
    for (int i = 0; i < 3; ++i) {
        double y = base.y() - size * (0.15 + 0.25 * i), w = size * (0.42 - 0.1 * i);
        QPolygonF tri({QPointF(base.x() - w, y), QPointF(base.x() + w, y),
                       QPointF(base.x(), y - size * 0.4)});
        p.setBrush(leaves);
        p.drawPolygon(tri);
        if (snow) {
            p.setBrush(QColor(250, 252, 255));
            // The cap's base is 0.24 up a triangle 0.4 tall, where the remaining width is 1 - 0.24
            // / 0.4 = 0.4 of the full one. That is why w is multiplied by 0.4: the cap's sides
            // follow the tree's. Change one number and the other must follow.
            p.drawPolygon(QPolygonF({QPointF(base.x() - w * 0.4, y - size * 0.24),
                                     QPointF(base.x() + w * 0.4, y - size * 0.24),
                                     QPointF(base.x(), y - size * 0.4)}));
        }
    }
}

void Windowed(QPainter& p, QRectF r, const QColor& wall, const QColor& lit, const QColor& dark,
              Rng& rng) {
    p.setPen(QPen(wall.darker(140), 1));
    p.setBrush(wall);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    // Windows are 5 by 7 on a grid of 10 by 12. The loop limits, 8 and 6 short of the wall's
    // edges, keep the last window at least one unit inside. A wall 40 wide and 60 high gets 3
    // columns and 4 rows, and each window takes one random draw, so wall size affects all later
    // draws.
    for (double y = r.top() + 6; y < r.bottom() - 8; y += 12)
        for (double x = r.left() + 5; x < r.right() - 6; x += 10) {
            p.setBrush(rng.Chance(0.55) ? lit : dark);
            p.drawRect(QRectF(x, y, 5, 7));
        }
}

// Sets the font before calling Words, which draws in whatever font the painter holds. The font
// stays set afterwards.
void Kanji(QPainter& p, QRectF box, const QString& text, const QColor& colour, double size) {
    p.setFont(PictureFont(size, true));
    Words(p, box, text, colour);
}

// An indoor scene: the wall fill replaces Sky, and the unnamed Rng means the seed has no effect on
// the picture.
void Dojo(QPainter& p, TimeOfDay t, Rng&) {
    p.fillRect(QRectF(0, 0, kW, kFloor), Lit(QColor(214, 178, 124), t));
    for (double x = 0; x < kW; x += 60) {
        p.fillRect(QRectF(x, 0, 8, kFloor), Lit(QColor(150, 104, 60), t));
    }
    // At night the paper takes a set blue instead of going through Lit.
    QColor paper = t == TimeOfDay::Night ? QColor(60, 70, 120) : Lit(QColor(250, 244, 222), t);
    for (double x : {20.0, 340.0}) {
        p.fillRect(QRectF(x, 30, 120, 110), paper);
        p.setPen(QPen(Lit(QColor(120, 80, 44), t), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x, 30, 120, 110));
        for (double gx = x + 30; gx < x + 120; gx += 30)
            p.drawLine(QPointF(gx, 30), QPointF(gx, 140));
        for (double gy = 57; gy < 140; gy += 27) p.drawLine(QPointF(x, gy), QPointF(x + 120, gy));
    }
    // The motto board hangs above the stage label's place.
    p.fillRect(QRectF(180, 18, 120, 66), Lit(QColor(250, 246, 236), t));
    p.setPen(QPen(Lit(QColor(120, 80, 44), t), 2));
    // The brush is still NoBrush from the paper screens, so this adds a frame without covering the
    // board's fill.
    p.drawRect(QRectF(180, 18, 120, 66));
    Kanji(p, QRectF(180, 22, 120, 58), "打鍵", Lit(QColor(30, 30, 30), t), 40);
    Floor(p, Lit(QColor(196, 150, 92), t), Lit(QColor(150, 104, 60), t),
          Lit(QColor(130, 90, 50), t), 4);
}

void City(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    // True in the evening as well, so the windows glow at both times.
    bool night = t != TimeOfDay::Day;
    QColor lit = night ? QColor(255, 224, 120) : QColor(200, 224, 240),
           dark = night ? QColor(40, 44, 70) : QColor(120, 150, 180);
    double x = -10;
    // Starts left of the field and goes on until x passes kW, so the row of buildings is cut by
    // both edges instead of stopping short of them. The wall's darker(100) by day changes nothing.
    while (x < kW) {
        double w = rng.Range(40, 70), h = rng.Range(60, 150);
        Windowed(p, QRectF(x, kFloor - h, w, h),
                 Lit(QColor(110, 120, 150), t).darker(night ? 120 : 100), lit, dark, rng);
        x += w + rng.Range(2, 8);
    }
    Floor(p, Lit(QColor(120, 120, 130), t), Lit(QColor(80, 80, 92), t),
          Lit(QColor(200, 200, 90), t), 0);
    // The lane marking lies on the road, so it has to come after Floor, which would otherwise
    // paint over it.
    p.setPen(QPen(Lit(QColor(240, 230, 120), t), 3, Qt::DashLine));
    p.drawLine(QPointF(0, 228), QPointF(kW, 228));
}

void Park(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    Hills(p, Lit(QColor(130, 200, 110), t), 160, 40, rng);
    for (double x : {40.0, 120.0, 380.0, 450.0})
        Tree(p, {x, kFloor + 2}, rng.Range(70, 95), Lit(QColor(70, 160, 70), t),
             Lit(QColor(130, 90, 50), t));
    p.setPen(QPen(Lit(QColor(120, 80, 50), t), 2));
    p.setBrush(Lit(QColor(190, 120, 70), t));
    p.drawRect(QRectF(214, 168, 56, 6));
    p.drawLine(QPointF(218, 174), QPointF(218, 190));
    p.drawLine(QPointF(266, 174), QPointF(266, 190));
    Floor(p, Lit(QColor(120, 196, 96), t), Lit(QColor(80, 150, 70), t),
          Lit(QColor(100, 170, 80), t), 3);
    // The path goes on top of the finished floor and widens from 100 units at the back edge to 200
    // at the front, which gives the depth.
    p.setPen(Qt::NoPen);
    p.setBrush(Lit(QColor(226, 206, 160), t));
    p.drawPolygon(QPolygonF(
        {QPointF(190, kFloor), QPointF(290, kFloor), QPointF(340, kH), QPointF(140, kH)}));
}

void Harbor(QPainter& p, TimeOfDay t, Rng& rng) {
    // The sky goes down to 150 while the water starts at 140; the overlap leaves no unpainted
    // strip at the horizon.
    Sky(p, t, rng, 150);
    p.fillRect(QRectF(0, 140, kW, 52), Lit(QColor(50, 110, 180), t));
    p.setPen(QPen(Lit(QColor(150, 200, 240), t), 1));
    for (int i = 0; i < 24; ++i) {
        double x = rng.Range(0, kW), y = rng.Range(146, 186);
        p.drawLine(QPointF(x, y), QPointF(x + 12, y));
    }
    const QColor colours[] = {QColor(200, 60, 50), QColor(60, 120, 200), QColor(230, 170, 40),
                              QColor(60, 160, 90)};
    // Six containers in two rows of three: i % 3 picks the column and i / 3, an integer division,
    // the row. For i = 4 that is column 1, row 1, a box at x 310, y 148, in the first colour again
    // because 4 % 4 is 0.
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(Lit(colours[i % 4], t));
        p.drawRect(QRectF(250 + (i % 3) * 60, kFloor - 22 - (i / 3) * 22, 58, 22));
    }
    p.setPen(QPen(Lit(QColor(230, 120, 40), t), 4));
    p.drawLine(QPointF(90, kFloor), QPointF(90, 50));
    p.drawLine(QPointF(60, 60), QPointF(200, 60));
    p.drawLine(QPointF(90, 50), QPointF(200, 60));
    Floor(p, Lit(QColor(170, 170, 168), t), Lit(QColor(120, 120, 118), t),
          Lit(QColor(140, 140, 138), t), 2);
    p.setBrush(Lit(QColor(60, 60, 66), t));
    p.setPen(Qt::NoPen);
    // The bollards reach from y 186 to 202, across the floor's edge, so they are drawn after Floor
    // to stay whole.
    for (double x : {30.0, 450.0}) p.drawRoundedRect(QRectF(x - 8, kFloor - 6, 16, 16), 4, 4);
}

void Forest(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    // Goes from back to front. Each layer is 20 units shorter and lighter than the one before, so
    // the tall dark trees behind still show above the front ones. The x range runs past both edges
    // so that some crowns are cut by the frame.
    for (int layer = 0; layer < 3; ++layer) {
        QColor leaves = Lit(QColor(40 + 20 * layer, 110 + 25 * layer, 60 + 10 * layer), t)
                            .darker(130 - layer * 12);
        for (int i = 0; i < 9; ++i)
            Tree(p, {rng.Range(-20, 500), kFloor + 4}, rng.Range(90, 150) - layer * 20, leaves,
                 Lit(QColor(100, 70, 40), t).darker(120 - layer * 8));
    }
    Floor(p, Lit(QColor(110, 150, 70), t), Lit(QColor(90, 70, 40), t), Lit(QColor(90, 120, 60), t),
          3);
    if (t == TimeOfDay::Night) {
        p.setPen(Qt::NoPen);
        // The glowing dots range down to y 200, below the floor's edge, and therefore come after
        // Floor.
        for (int i = 0; i < 18; ++i) {
            p.setBrush(QColor(220, 255, 120, 200));
            p.drawEllipse(QPointF(rng.Range(0, kW), rng.Range(90, 200)), 1.6, 1.6);
        }
    }
}

void Shrine(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    Hills(p, Lit(QColor(60, 120, 70), t), 150, 50, rng);
    QColor red = Lit(QColor(214, 52, 40), t);
    p.setPen(QPen(red.darker(150), 1.5));
    p.setBrush(red);
    p.drawRect(QRectF(175, 60, 12, kFloor - 60));
    p.drawRect(QRectF(293, 60, 12, kFloor - 60));
    p.drawRect(QRectF(160, 78, 160, 9));
    QPainterPath top;
    top.moveTo(145, 56);
    // Both long edges of the top beam sag in the middle, so its ends seem to turn up: the lower
    // edge goes from y 56 at the ends to 61 in the centre, half way to the control point at 66.
    top.quadTo(240, 66, 335, 56);
    top.lineTo(330, 46);
    top.quadTo(240, 54, 150, 46);
    top.closeSubpath();
    p.setBrush(QColor(40, 30, 30));
    p.drawPath(top);
    for (double x : {70.0, 410.0}) {
        p.setBrush(Lit(QColor(170, 170, 160), t));
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawRect(QRectF(x - 6, 140, 12, 52));
        p.drawRect(QRectF(x - 14, 126, 28, 16));
        // A lantern's window skips Lit at night, since the night tint would dull the light it is
        // meant to give.
        p.setBrush(t == TimeOfDay::Night ? QColor(255, 220, 120) : Lit(QColor(220, 220, 200), t));
        p.drawRect(QRectF(x - 9, 129, 18, 10));
        p.setBrush(Lit(QColor(120, 120, 115), t));
        p.drawPolygon(QPolygonF({QPointF(x - 20, 126), QPointF(x + 20, 126), QPointF(x, 112)}));
    }
    Floor(p, Lit(QColor(214, 210, 196), t), Lit(QColor(170, 166, 150), t),
          Lit(QColor(190, 186, 170), t), 3);
}

void Mountain(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    for (int i = 0; i < 4; ++i) {
        // Peaks stand about 120 apart but are 220 wide at the foot, so neighbours overlap into one
        // range, with later ones in front.
        double cx = 60 + i * 120 + rng.Range(-20, 20), h = rng.Range(90, 140);
        QPolygonF m(
            {QPointF(cx - 110, kFloor), QPointF(cx, kFloor - h), QPointF(cx + 110, kFloor)});
        p.setPen(Qt::NoPen);
        // The factors run 110, 105, 100 and 95; a factor below 100 makes lighter() darken, so the
        // last mountain is slightly darker than the base colour.
        p.setBrush(Lit(QColor(110, 120, 140), t).lighter(110 - i * 5));
        p.drawPolygon(m);
        // The cap is 24 units to each side, 30 below the peak. There the mountain's half width is
        // 110 * 30 / h, about 37 for h 90 and just under 24 for h 140, so the cap fits the tallest
        // peak almost edge to edge. A wider cap or a higher limit for h would hang over the
        // slopes.
        p.setBrush(Lit(QColor(250, 250, 255), t));
        p.drawPolygon(
            QPolygonF({QPointF(cx - 24, kFloor - h + 30), QPointF(cx, kFloor - h),
                       QPointF(cx + 24, kFloor - h + 30), QPointF(cx + 8, kFloor - h + 24),
                       QPointF(cx - 6, kFloor - h + 32)}));
    }
    QColor roof = Lit(QColor(70, 60, 60), t);
    p.setBrush(Lit(QColor(180, 60, 40), t));
    p.setPen(QPen(QColor(40, 30, 30), 1));
    p.drawRect(QRectF(360, 136, 80, 56));
    p.setBrush(roof);
    p.drawPolygon(
        QPolygonF({QPointF(340, 140), QPointF(460, 140), QPointF(430, 116), QPointF(370, 116)}));
    Floor(p, Lit(QColor(160, 150, 130), t), Lit(QColor(120, 110, 96), t),
          Lit(QColor(140, 130, 110), t), 3);
}

void Lab(QPainter& p, TimeOfDay t, Rng& rng) {
    // The room does not use Lit: it has one set of colours for night and another that serves both
    // day and evening.
    bool night = t == TimeOfDay::Night;
    p.fillRect(QRectF(0, 0, kW, kFloor), night ? QColor(40, 50, 70) : QColor(150, 170, 190));
    p.setPen(QPen(night ? QColor(60, 74, 100) : QColor(120, 140, 160), 2));
    for (double x = 0; x < kW; x += 80) p.drawLine(QPointF(x, 0), QPointF(x, kFloor));
    for (int i = 0; i < 3; ++i) {
        QRectF screen(40 + i * 150, 40, 100, 64);
        p.setPen(QPen(QColor(30, 34, 44), 4));
        p.setBrush(QColor(16, 30, 40));
        p.drawRect(screen);
        p.setPen(QPen(QColor(80, 240, 180), 1.6));
        QPainterPath wave;
        wave.moveTo(screen.left() + 6, screen.center().y());
        // Points run from 6 to 90 across a screen 100 wide, and the swing of at most 16 stays
        // within the 32 units above and below the centre. Adding i shifts the phase so that the
        // three screens differ.
        for (double x = 6; x < 96; x += 6)
            wave.lineTo(screen.left() + x,
                        screen.center().y() + std::sin(x * 0.2 + i) * rng.Range(4, 16));
        // Needed before drawPath: a filled open path is closed with a straight line, so the
        // screen's brush would fill the wave's bays.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    p.setPen(QPen(QColor(90, 100, 110), 6));
    p.drawLine(QPointF(0, 128), QPointF(kW, 128));
    p.setPen(QPen(QColor(200, 80, 60), 4));
    p.drawLine(QPointF(0, 140), QPointF(kW, 140));
    for (double x : {20.0, 440.0}) {
        p.setPen(QPen(QColor(40, 40, 50), 1));
        p.setBrush(QColor(120, 200, 255, 200));
        p.drawRoundedRect(QRectF(x, 110, 24, 80), 10, 10);
    }
    Floor(p, night ? QColor(70, 80, 100) : QColor(190, 200, 210),
          night ? QColor(50, 56, 70) : QColor(150, 160, 170),
          night ? QColor(90, 100, 120) : QColor(170, 180, 190), 3);
}

void Castle(QPainter& p, TimeOfDay t, Rng& rng) {
    Palette pal = PaletteOf(t);
    QColor stone = Lit(QColor(170, 160, 150), t);
    p.fillRect(QRectF(0, 0, kW, kFloor), stone);
    p.setPen(QPen(stone.darker(125), 1));
    // Every second row starts 20 units in, half a brick, to stagger the joints. The bricks are
    // outlines over the stone fill and count on the painter having no brush on entry, as a fresh
    // QPainter does.
    for (double y = 0; y < kFloor; y += 16)
        for (double x = (int(y / 16) % 2) * 20; x < kW; x += 40) p.drawRect(QRectF(x, y, 40, 16));
    for (double x : {100.0, 380.0}) {
        QPainterPath win;
        // The corner radius of 22 is half the window's width, which turns the top and bottom into
        // half circles. The gradient covers just the window's height, so the whole range of sky
        // colours shows in it.
        win.addRoundedRect(QRectF(x - 22, 30, 44, 84), 22, 22);
        QLinearGradient g(0, 30, 0, 114);
        g.setColorAt(0, pal.skyTop);
        g.setColorAt(1, pal.skyBottom);
        p.setBrush(g);
        p.setPen(QPen(QColor(70, 60, 60), 3));
        p.drawPath(win);
    }
    for (double x : {200.0, 280.0}) {
        p.setPen(QPen(QColor(120, 20, 30), 1));
        p.setBrush(Lit(QColor(190, 30, 44), t));
        p.drawPolygon(QPolygonF({QPointF(x - 18, 20), QPointF(x + 18, 20), QPointF(x + 18, 130),
                                 QPointF(x, 116), QPointF(x - 18, 130)}));
        p.setBrush(Lit(QColor(240, 196, 60), t));
        p.drawEllipse(QPointF(x, 60), 9, 9);
    }
    (void)rng;
    // The ground is painted here without Floor, so that the edge line can come last and run across
    // the carpet's far end.
    p.fillRect(QRectF(0, kFloor, kW, kH - kFloor), Lit(QColor(130, 120, 112), t));
    p.setPen(Qt::NoPen);
    p.setBrush(Lit(QColor(180, 30, 40), t));
    p.drawPolygon(QPolygonF(
        {QPointF(180, kFloor), QPointF(300, kFloor), QPointF(350, kH), QPointF(130, kH)}));
    p.setPen(QPen(Lit(QColor(110, 100, 92), t), 2));
    p.drawLine(QPointF(0, kFloor), QPointF(kW, kFloor));
}

void Street(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    // Plain literals that become QString when passed to Kanji. Qt reads them as UTF-8, so the
    // source has to stay in that encoding.
    const char* signs[] = {"パン", "本や", "花", "カフェ", "やおや"};
    const QColor walls[] = {QColor(240, 220, 180), QColor(210, 230, 240), QColor(250, 210, 210),
                            QColor(220, 240, 210), QColor(240, 230, 200)};
    for (int i = 0; i < 5; ++i) {
        // Odd houses begin 14 lower and are 14 shorter, so all five stand on kFloor. The step of
        // 96 with a width of 88 leaves 8 between walls, which the eaves, 4 out on each side, just
        // fill.
        QRectF house(4 + i * 96, 70 + (i % 2) * 14, 88, kFloor - 70 - (i % 2) * 14);
        p.setPen(QPen(QColor(90, 70, 60), 1.4));
        p.setBrush(Lit(walls[i], t));
        p.drawRect(house);
        p.setBrush(Lit(QColor(170, 70, 60), t).darker(100 + i * 8));
        p.drawPolygon(QPolygonF({house.topLeft() + QPointF(-4, 0), house.topRight() + QPointF(4, 0),
                                 QPointF(house.center().x(), house.top() - 26)}));
        p.setBrush(Lit(i % 2 ? QColor(60, 140, 200) : QColor(220, 80, 80), t));
        p.drawRect(QRectF(house.left() + 6, house.top() + 40, house.width() - 12, 12));
        p.setBrush(t == TimeOfDay::Day ? QColor(180, 220, 240) : QColor(255, 220, 130));
        p.drawRect(QRectF(house.left() + 12, house.top() + 60, 26, 30));
        p.drawRect(QRectF(house.left() + 50, house.top() + 60, 26, 30));
        // The signs stand clear of the stage label: high on the front houses, to the
        // outer side on the back ones.
        QRectF sign = i % 2 == 0
                          ? QRectF(house.left() + 18, house.top() + 6, house.width() - 36, 20)
                      : i == 1 ? QRectF(house.left() + 6, house.top() + 6, 50, 20)
                               : QRectF(house.right() - 56, house.top() + 6, 50, 20);
        p.setBrush(Lit(QColor(250, 250, 240), t));
        p.drawRect(sign);
        // Three signs touch the label's area exactly, and Words accepts that because
        // QRectF::intersects does not count a shared edge. House 2's sign ends at y 96, where the
        // label begins; house 1's ends at x 156 and house 3's starts at x 324, the label's two
        // sides. Moving or enlarging these signs towards the label makes Words throw.
        Kanji(p, sign, signs[i], Lit(QColor(60, 40, 30), t), 13);
    }
    Floor(p, Lit(QColor(200, 190, 176), t), Lit(QColor(160, 150, 136), t),
          Lit(QColor(180, 170, 156), t), 3);
}

void Classroom(QPainter& p, TimeOfDay t, Rng&) {
    p.fillRect(QRectF(0, 0, kW, kFloor), Lit(QColor(236, 228, 206), t));
    p.setPen(QPen(QColor(120, 90, 60), 5));
    p.setBrush(QColor(40, 96, 70));
    p.drawRect(QRectF(40, 40, 260, 100));
    // Written on the board's upper half: the lower half is where the stage label stands.
    p.setFont(PictureFont(18, true));
    Words(p, QRectF(40, 44, 260, 28), "タイピング大会", QColor(246, 246, 240));
    p.setFont(PictureFont(13));
    // This box ends at y 94, two units above the label's area. A larger height here would make
    // Words throw.
    Words(p, QRectF(40, 72, 260, 22), "ホームポジションを まもろう", QColor(246, 246, 240));
    Palette pal = PaletteOf(t);
    for (double y : {30.0, 90.0}) {
        // The gradient is set up anew for each pane, so both show the full sky from top to bottom.
        QLinearGradient g(0, y, 0, y + 52);
        g.setColorAt(0, pal.skyTop);
        g.setColorAt(1, pal.skyBottom);
        p.setPen(QPen(QColor(200, 200, 206), 4));
        p.setBrush(g);
        p.drawRect(QRectF(340, y, 110, 52));
    }
    Floor(p, Lit(QColor(200, 160, 110), t), Lit(QColor(160, 120, 80), t),
          Lit(QColor(170, 130, 90), t), 4);
}

void Beach(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng, 150);
    // Sky paints a sun in the evening and a moon at night but no disc by day, so the daytime one
    // is added here.
    if (t == TimeOfDay::Day) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 240, 150));
        p.drawEllipse(QPointF(80, 40), 20, 20);
    }
    p.fillRect(QRectF(0, 140, kW, 52), Lit(QColor(40, 170, 200), t));
    p.setPen(QPen(Lit(QColor(220, 250, 255), t), 1.4));
    for (int i = 0; i < 20; ++i) {
        double x = rng.Range(0, kW), y = rng.Range(148, 186);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half turn; starting
        // from 0 it gives the upper half, a small wave crest.
        p.drawArc(QRectF(x, y, 16, 6), 0, 180 * 16);
    }
    QColor trunk = Lit(QColor(150, 110, 70), t);
    p.setPen(QPen(trunk.darker(140), 1));
    p.setBrush(trunk);
    QPainterPath palm;
    palm.moveTo(420, kFloor + 4);
    // One side of the trunk curves up and the other comes back down, 12 units wide at the foot and
    // 8 at the top, so the trunk both bends and tapers.
    palm.quadTo(430, 120, 400, 70);
    palm.lineTo(408, 70);
    palm.quadTo(440, 120, 432, kFloor + 4);
    p.drawPath(palm);
    p.setBrush(Lit(QColor(60, 160, 70), t));
    for (double a : {-40.0, 10.0, 60.0, 120.0, 170.0}) {
        // Each leaf is the same ellipse starting at the top of the trunk, turned by its own angle.
        // Without save and restore the moves and turns would add up from leaf to leaf.
        p.save();
        p.translate(404, 70);
        p.rotate(a);
        p.drawEllipse(QRectF(0, -6, 44, 12));
        p.restore();
    }
    QLinearGradient sand(0, kFloor, 0, kH);
    sand.setColorAt(0, Lit(QColor(240, 220, 170), t));
    sand.setColorAt(1, Lit(QColor(220, 190, 130), t));
    // Takes the place of Floor and starts 4 units higher, over the water's lower edge. It comes
    // after the palm, whose foot at y 196 is thereby buried.
    p.fillRect(QRectF(0, kFloor - 4, kW, kH - kFloor + 4), sand);
    p.setPen(QPen(Lit(QColor(200, 50, 50), t), 2));
    p.drawLine(QPointF(60, kFloor + 10), QPointF(70, 140));
    p.setBrush(Lit(QColor(240, 80, 80), t));
    // The chord is the upper half of an ellipse, closed by a flat lower edge at y 148. Painted
    // after the pole, it hides the pole's upper end at y 140.
    p.drawChord(QRectF(30, 128, 80, 40), 0, 180 * 16);
}

void Snow(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    Hills(p, Lit(QColor(220, 232, 246), t), 150, 60, rng);
    for (int i = 0; i < 7; ++i)
        Pine(p, {rng.Range(0, kW), kFloor + 2}, rng.Range(60, 100), Lit(QColor(40, 110, 80), t),
             true);
    Floor(p, Lit(QColor(246, 250, 255), t), Lit(QColor(210, 224, 240), t),
          Lit(QColor(226, 236, 248), t), 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // The flakes come last and cover the full height down to kH, so they also fall in front of the
    // trees and the ground.
    for (int i = 0; i < 50; ++i)
        p.drawEllipse(QPointF(rng.Range(0, kW), rng.Range(0, kH)), 1.6, 1.6);
}

void Stage(QPainter& p, TimeOfDay t, Rng& rng) {
    QColor back = t == TimeOfDay::Day       ? QColor(60, 50, 110)
                  : t == TimeOfDay::Evening ? QColor(80, 30, 70)
                                            : QColor(20, 16, 40);
    const QColor curtains[] = {QColor(190, 30, 50), QColor(40, 70, 170), QColor(120, 40, 150),
                               QColor(30, 130, 90)};
    // The bounds match the four entries of curtains; a change to the list needs a change here.
    // This is the first draw, so it precedes the sparkles and the emblem in the random sequence.
    const QColor curtain = curtains[rng.Int(0, 3)];
    p.fillRect(QRectF(0, 0, kW, kFloor), back);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(255, 240, 200, rng.Int(120, 230)));
        p.drawEllipse(QPointF(rng.Range(60, 420), rng.Range(10, 150)), 1.3, 1.3);
    }
    // Each beam widens from 12 units at the top to 100 at the floor while its opacity falls from
    // 150 to 30, so the backdrop shows through.
    for (double x : {120.0, 240.0, 360.0}) {
        QLinearGradient g(x, 0, x, kFloor);
        g.setColorAt(0, QColor(255, 250, 200, 150));
        g.setColorAt(1, QColor(255, 250, 200, 30));
        p.setBrush(g);
        p.drawPolygon(QPolygonF({QPointF(x - 6, 0), QPointF(x + 6, 0), QPointF(x + 50, kFloor),
                                 QPointF(x - 50, kFloor)}));
    }
    // A big emblem on the backdrop: a star, a heart-like pair of circles or a note.
    p.setPen(QPen(QColor(255, 230, 150, 180), 3));
    p.setBrush(QColor(255, 220, 120, 60));
    switch (rng.Int(0, 2)) {
    case 0: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 46 and 20 to make a
            // five-pointed star. Angle -90 points up because y grows downwards: the first corner
            // is (240, 34) and the second about (252, 64).
            double a = (-90 + 36 * i) * M_PI / 180, r = i % 2 ? 20 : 46;
            star << QPointF(240 + r * std::cos(a), 80 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case 1: p.drawEllipse(QPointF(240, 84), 54, 30); break;
    default:
        p.drawEllipse(QPointF(226, 110), 16, 11);
        p.drawLine(QPointF(241, 108), QPointF(241, 50));
        p.drawLine(QPointF(241, 50), QPointF(262, 62));
        break;
    }
    for (int side = 0; side < 2; ++side) {
        double x0 = side == 0 ? 0 : kW - 60;
        QLinearGradient g(x0, 0, x0 + 60, 0);
        // The darker factor swaps with the side, so both curtains are darkest at the outer edge of
        // the field and plain towards the middle.
        g.setColorAt(0, curtain.darker(side == 0 ? 130 : 100));
        g.setColorAt(1, curtain.darker(side == 0 ? 100 : 130));
        p.setBrush(g);
        p.drawRect(QRectF(x0, 0, 60, kFloor));
    }
    p.setBrush(curtain.darker(110));
    p.drawRect(QRectF(0, 0, kW, 18));
    Floor(p, QColor(170, 110, 60), QColor(120, 76, 40), QColor(140, 90, 50), 3);
    // The footlights sit 3 units below the floor's edge, so Floor has to be done first.
    for (double x = 20; x < kW; x += 40) {
        p.setBrush(QColor(255, 230, 120));
        p.drawEllipse(QPointF(x, kFloor + 3), 3, 2);
    }
}

void Bamboo(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    // The second layer stands in front: its stalks are lighter and 2 units thicker.
    for (int layer = 0; layer < 2; ++layer) {
        QColor stalk =
            Lit(QColor(90 + layer * 40, 170 + layer * 20, 80), t).darker(120 - layer * 15);
        for (int i = 0; i < 16; ++i) {
            double x = rng.Range(0, kW), w = rng.Range(6, 10) + layer * 2;
            p.setPen(QPen(stalk.darker(130), 1));
            p.setBrush(stalk);
            p.drawRect(QRectF(x, 0, w, kFloor));
            // Joints repeat every 34 units from a random start, so those of neighbouring stalks do
            // not line up in rows.
            for (double y = rng.Range(10, 30); y < kFloor; y += 34)
                p.drawLine(QPointF(x, y), QPointF(x + w, y));
            p.setBrush(stalk.lighter(110));
            p.drawEllipse(QRectF(x + w, rng.Range(20, 120), 18, 5));
        }
    }
    Floor(p, Lit(QColor(150, 130, 90), t), Lit(QColor(110, 90, 60), t),
          Lit(QColor(130, 110, 80), t), 3);
}

void Desert(QPainter& p, TimeOfDay t, Rng& rng) {
    Sky(p, t, rng);
    if (t == TimeOfDay::Day) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 246, 190));
        p.drawEllipse(QPointF(380, 46), 24, 24);
    }
    // The far dunes come first; the nearer ones have a lower base and a smaller height, so the far
    // crests stay visible behind them.
    Hills(p, Lit(QColor(226, 180, 110), t), 168, 40, rng);
    Hills(p, Lit(QColor(236, 196, 130), t), 184, 22, rng);
    QColor cactus = Lit(QColor(70, 150, 80), t);
    p.setPen(QPen(cactus.darker(140), 1));
    p.setBrush(cactus);
    p.drawRoundedRect(QRectF(60, 120, 14, 72), 7, 7);
    p.drawRoundedRect(QRectF(46, 138, 10, 26), 5, 5);
    p.drawRoundedRect(QRectF(78, 130, 10, 24), 5, 5);
    Floor(p, Lit(QColor(240, 204, 140), t), Lit(QColor(210, 170, 110), t),
          Lit(QColor(226, 190, 126), t), 2);
}

void Space(QPainter& p, TimeOfDay, Rng& rng) {
    // The sky is the night one at any time of day. The time still goes into the seed in DrawScene,
    // so it changes where the stars fall.
    Sky(p, TimeOfDay::Night, rng);
    QRadialGradient neb(QPointF(140, 80), 120);
    neb.setColorAt(0, QColor(200, 80, 200, 110));
    neb.setColorAt(1, QColor(60, 40, 120, 0));
    // Beyond its radius a gradient continues with its last colour, here fully transparent, so
    // filling the whole field tints just the surroundings of the nebula.
    p.fillRect(QRectF(0, 0, kW, kFloor), neb);
    p.setPen(Qt::NoPen);
    QRadialGradient planet(QPointF(360, 70), 40);
    planet.setColorAt(0, QColor(255, 200, 140));
    planet.setColorAt(1, QColor(200, 100, 80));
    p.setBrush(planet);
    p.drawEllipse(QPointF(300, 84), 36, 36);
    // Without this the ring would be filled as a disc across the planet.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 230, 190), 3));
    p.drawEllipse(QPointF(300, 84), 60, 12);
    Floor(p, QColor(90, 96, 120), QColor(50, 54, 72), QColor(120, 220, 255), 3);
}

} // namespace

void Words(QPainter& p, const QRectF& box, const QString& text, const QColor& colour) {
    // box is compared in field units, before the painter's scaling, so the rule holds alike for
    // pictures of any size. The check looks at the box and not at the text inside, and comes
    // before anything is painted.
    if (box.intersects(kStageLabelArea))
        throw std::logic_error("words painted where the stage label stands: " + text.toStdString());
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void DrawScene(QPainter& p, Scene scene, TimeOfDay time, uint64_t seed) {
    // Scene and time are mixed in, so the same seed lays out each scene differently. Seed 3 with
    // scene value 2 and time value 1 gives 23757 + 62 + 1 = 23820. The factor 31 keeps
    // neighbouring scenes apart as long as time values stay below it.
    Rng rng(seed * 7919 + uint64_t(scene) * 31 + uint64_t(time));
    // The scene routines change pen, brush and font freely and do not put them back; this pair of
    // save and restore does it for them. The caller's scale stays in force meanwhile.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (scene) {
    case Scene::Dojo: Dojo(p, time, rng); break;
    case Scene::City: City(p, time, rng); break;
    case Scene::Park: Park(p, time, rng); break;
    case Scene::Harbor: Harbor(p, time, rng); break;
    case Scene::Forest: Forest(p, time, rng); break;
    case Scene::Shrine: Shrine(p, time, rng); break;
    case Scene::Mountain: Mountain(p, time, rng); break;
    case Scene::Lab: Lab(p, time, rng); break;
    case Scene::Castle: Castle(p, time, rng); break;
    case Scene::Street: Street(p, time, rng); break;
    case Scene::Classroom: Classroom(p, time, rng); break;
    case Scene::Beach: Beach(p, time, rng); break;
    case Scene::Snow: Snow(p, time, rng); break;
    case Scene::Stage: Stage(p, time, rng); break;
    case Scene::Bamboo: Bamboo(p, time, rng); break;
    case Scene::Desert: Desert(p, time, rng); break;
    case Scene::Space: Space(p, time, rng); break;
    }
    p.restore();
}

void DrawArena(QPainter& p, TimeOfDay time, const QString& banner, uint64_t seed) {
    Rng rng(seed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The sky ends at 120 but the stands cover it from 90, so its palest part never shows.
    Sky(p, time, rng, 120);
    // The stands, with a crowd of round heads.
    p.fillRect(QRectF(0, 90, kW, kFloor - 90), Lit(QColor(90, 80, 110), time));
    p.setPen(Qt::NoPen);
    const QColor crowd[] = {QColor(240, 120, 100), QColor(120, 170, 240), QColor(250, 210, 90),
                            QColor(150, 220, 140), QColor(230, 150, 220)};
    for (double y = 100; y < kFloor - 8; y += 14)
        for (double x = 4 + std::fmod(y, 12); x < kW; x += 12) {
            p.setBrush(Lit(crowd[rng.Int(0, 4)], time));
            p.drawEllipse(QPointF(x, y + 4), 5, 6);
        }
    p.fillRect(QRectF(0, kFloor - 10, kW, 10), Lit(QColor(60, 50, 80), time));
    // The banner over the ring.
    if (!banner.isEmpty()) {
        p.setPen(QPen(QColor(120, 80, 20), 2));
        p.setBrush(QColor(250, 240, 210));
        p.drawRect(QRectF(110, 24, 260, 46));
        p.setFont(PictureFont(26, true));
        Words(p, QRectF(110, 24, 260, 46), banner, QColor(200, 40, 40));
    }
    if (time == TimeOfDay::Night) {
        for (double x : {60.0, 420.0}) {
            // Both beams widen towards the same strip of the ring, x 180 to 300, where they
            // overlap and add up. They are painted over the crowd and the banner, but Floor comes
            // later and cuts them at kFloor.
            QLinearGradient g(x, 0, 240, kFloor);
            g.setColorAt(0, QColor(255, 250, 210, 140));
            g.setColorAt(1, QColor(255, 250, 210, 20));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPolygon(QPolygonF({QPointF(x - 8, 0), QPointF(x + 8, 0), QPointF(300, kFloor),
                                     QPointF(180, kFloor)}));
        }
    }
    Floor(p, Lit(QColor(90, 150, 210), time), Lit(QColor(60, 110, 170), time),
          Lit(QColor(240, 240, 250), time), 2);
    p.restore();
}

QImage ScenePicture(Scene scene, TimeOfDay time, uint64_t seed, int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    // Width and height are scaled separately, so the field always fills the image; a size that is
    // not twice as wide as high stretches the scene. At 320 by 240 x shrinks to two thirds and y
    // stays.
    p.scale(w / kW, h / kH);
    DrawScene(p, scene, time, seed);
    return img;
}

QImage ArenaPicture(TimeOfDay time, const QString& banner, uint64_t seed, int w, int h) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.scale(w / kW, h / kH);
    DrawArena(p, time, banner, seed);
    return img;
}

// The name depends on the character's number alone, so two characters with the same number would
// share one file.
std::string BackgroundName(const Character& c) {
    return "BG" + ZeroPad(c.no, 2) + ".BMP";
}

// Writes one picture for each character in the roster and then the arena under a fixed name. The
// character's number is the seed, so two characters with the same scene and time still get their
// own layout where the scene uses random draws.
void WriteBackgrounds(DemoWriter& out, const std::string& folder) {
    for (const Character& c : Roster())
        WritePicture(out, folder + "/" + BackgroundName(c),
                     ScenePicture(c.scene, c.time, uint64_t(c.no)));
    WritePicture(out, folder + "/BACK.BMP", ArenaPicture(TimeOfDay::Day, "KEYDUEL", 99));
}
