/*
 * Draws a cartoon fighter through a QPainter from a Look, which fixes proportions, colours,
 * clothes and gear, and a Pose, which gives joint angles in degrees. DrawFigure turns these into
 * joint positions and limb colours, then paints the parts from back to front, so the order of its
 * calls decides what covers what. Hair, face and headwear use coordinates around the head's centre
 * and rely on the caller to move the painter there. The helpers share that painter and leave their
 * last pen and brush in it, so a step that draws directly has to set both first.
 */
#include "tools/mkdemo/Figure.h"
#include <QPainterPath>
#include <cmath>

namespace {

const QColor kLine(48, 36, 56);
constexpr double kOutline = 1.6;
// A Look's height and width scale the body only; the head keeps this radius. Much of the face,
// hair and headwear is given in plain numbers measured against 17, so a change here moves only the
// parts written with kR.
constexpr double kR = 17; // head radius

// Unit vector for a limb angle: 0 points straight down, since y grows downwards, and positive
// angles swing towards +x, the way the figure faces. Dir(90) is (1, 0) and Dir(-90) is (-1, 0).
QPointF Dir(double deg) {
    double r = deg * M_PI / 180;
    return {std::sin(r), std::cos(r)};
}
// A factor below 100 keeps about that share of the brightness. QColor::darker wants the inverse,
// so 80 becomes darker(125), and the integer division turns 88 into darker(113). The factor must
// not be 0.
QColor Shade(const QColor& c, int factor) {
    return factor >= 100 ? c.lighter(factor) : c.darker(10000 / factor);
}

// A `line` of 0 drops the outline, which suits small inner details such as irises and buttons.
void Fill(QPainter& p, const QPainterPath& path, const QColor& fill, double line = kOutline) {
    p.setPen(line > 0 ? QPen(kLine, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                      : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
}
// The brush is cleared because QPainter fills even an open curve with whatever brush the last part
// left behind.
void Stroke(QPainter& p, const QPainterPath& path, double width, const QColor& colour) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}
// A thick rounded limb through the given points, outlined.
void Limb(QPainter& p, const std::vector<QPointF>& pts, double width,
          const std::vector<QColor>& colours) {
    // The dark stroke goes under the whole limb first, wider by one outline on each side, and the
    // coloured segments then cover its middle. Outlining each segment by itself would put a dark
    // line across the elbow or knee. At least one point and one colour are needed, as pts[0] and
    // colours.size() - 1 rely on them.
    QPainterPath all(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) all.lineTo(pts[i]);
    Stroke(p, all, width + 2 * kOutline, kLine);
    for (size_t i = 1; i < pts.size(); ++i) {
        QPainterPath seg(pts[i - 1]);
        seg.lineTo(pts[i]);
        // The last colour serves for any further segments, so a single entry would paint the whole
        // limb.
        Stroke(p, seg, width, colours[std::min(i - 1, colours.size() - 1)]);
    }
}
QPainterPath Circle(QPointF c, double r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}
QPainterPath Ellipse(QPointF c, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}
QPainterPath Poly(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    bool first = true;
    for (QPointF q : pts) {
        if (first)
            path.moveTo(q), first = false;
        else
            path.lineTo(q);
    }
    // Closed even when the path is only stroked, so a three-point collar drawn with Stroke also
    // gets its top edge.
    path.closeSubpath();
    return path;
}
QPainterPath Rect(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// Colours of the clothing parts, from the outfit.
struct Clothes {
    QColor thigh, shin, shoe, upperArm, foreArm, hand;
    double skirt = 0; // 0 none, else how far down the legs the skirt reaches
    QColor skirtColour;
};

Clothes ClothesOf(const Look& l) {
    const QColor dark(60, 50, 56), brown(120, 80, 50), white(246, 246, 240);
    // Starts as a plain suit in the main colour with skin-coloured hands, brown shoes and no
    // skirt. A case changes only what differs, or replaces the whole set in field order: thigh,
    // shin, shoe, upper arm, forearm, hand, skirt length, skirt colour.
    Clothes c{l.main, l.main, brown, l.main, l.main, l.skin, 0, QColor()};
    switch (l.outfit) {
    case Outfit::Gi: c.shoe = l.skin; break;
    case Outfit::Blazer:
        // The blazer is the one outfit here that asks for l.skirt; the others have their skirt
        // length, or none, built in.
        if (l.skirt)
            c = {l.skin, Shade(l.main, 70), brown, l.main, l.main, l.skin, 0.45, Shade(l.main, 80)};
        else
            c.thigh = c.shin = Shade(l.main, 80), c.shoe = dark;
        break;
    case Outfit::Sailor: c = {l.skin, white, brown, l.main, l.main, l.skin, 0.45, l.accent}; break;
    case Outfit::Dress: c = {l.skin, l.skin, l.accent, l.main, l.skin, l.skin, 0.5, l.main}; break;
    case Outfit::Qipao: c = {l.skin, l.skin, dark, l.main, l.skin, l.skin, 0.8, l.main}; break;
    case Outfit::Apron: c = {l.skin, white, brown, l.main, l.skin, l.skin, 0.5, l.main}; break;
    case Outfit::Robe:
        c.thigh = c.shin = Shade(l.main, 70), c.skirt = 0.92, c.skirtColour = l.main;
        break;
    case Outfit::Kimono:
        c.thigh = c.shin = l.accent, c.skirt = 0.9, c.skirtColour = l.accent;
        break;
    case Outfit::LabCoat:
        c.thigh = c.shin = QColor(90, 94, 104), c.skirt = 0.5, c.skirtColour = l.main;
        break;
    case Outfit::Armor:
        c.thigh = Shade(l.main, 75), c.shin = l.main, c.shoe = Shade(l.main, 70),
        c.hand = Shade(l.main, 80);
        break;
    case Outfit::Suit: c.thigh = c.shin = Shade(l.main, 85), c.shoe = dark; break;
    case Outfit::Hoodie:
        c = {l.accent, l.skin, QColor(220, 60, 60), l.main, l.main, l.skin, 0, QColor()};
        break;
    case Outfit::Sporty: c = {l.accent, l.skin, white, l.skin, l.skin, l.skin, 0, QColor()}; break;
    case Outfit::Ninja: c.shoe = Shade(l.main, 70); break;
    case Outfit::Pajamas: c.shoe = l.accent; break;
    }
    // Placed after the switch so that it overrides the sleeves or bare skin of any outfit: a
    // robot's arms and hands take shades of the main colour. Its legs stay as the outfit set them.
    if (l.robot) c.hand = Shade(l.main, 80), c.upperArm = c.foreArm = Shade(l.main, 90);
    return c;
}

// Joints and angles of one posed figure, in the painter's units. The suffix F marks the limbs near
// the viewer and B the far ones, which are painted first and darker. `lean`, `headAngle` and the
// two shin angles are in degrees; wTop and wBottom are full widths, which the torso halves.
struct Body {
    QPointF hip, neck, head;
    double lean, headAngle;
    QPointF shF, elF, haF, shB, elB, haB;
    QPointF hipF, knF, ftF, hipB, knB, ftB;
    double shinF, shinB;
    double torso, wTop, wBottom;
};

// Builds the joints outwards from the hip: neck and head, then the arms from the shoulders, then
// the legs. Arm and leg angles are measured from the vertical and not from the torso, so leaning
// shifts the shoulders but does not swing the arms. Lengths follow l.height, widths l.width.
Body Skeleton(const Look& l, const Pose& q) {
    Body b;
    const double h = l.height, w = l.width;
    const double thigh = 13 * h, shin = 12.5 * h, arm1 = 11 * h, arm2 = 10.5 * h;
    b.torso = 20 * h;
    b.wTop = 22 * w;
    b.wBottom = 20 * w;
    // Puts the ground at about y = 0. At height 1 the hip lies 13 + 12.5 + 3 = 28.5 above it, so a
    // straight leg ends at -3 and the shoe, which reaches 3.4 below its centre, touches the
    // ground. A negative q.y lifts the whole figure.
    b.hip = {q.x, -(thigh + shin + 3) + q.y};
    b.lean = q.lean;
    b.headAngle = q.lean + q.head;
    // `up` runs along the spine and `fwd` at a right angle to it, towards the front. At lean 0
    // they are (0, -1) and (1, 0); a positive lean tips the spine towards +x.
    const QPointF up{std::sin(q.lean * M_PI / 180), -std::cos(q.lean * M_PI / 180)};
    QPointF fwd{std::cos(q.lean * M_PI / 180), std::sin(q.lean * M_PI / 180)};
    b.neck = b.hip + up * b.torso;
    // The centre of the head sits 14 from the neck, less than its radius of 17, so head and torso
    // overlap and no gap opens when the head turns.
    b.head =
        b.neck +
        QPointF(std::sin(b.headAngle * M_PI / 180), -std::cos(b.headAngle * M_PI / 180)) * (kR - 3);
    // Both shoulders lie 4 below the neck, one a little ahead of the spine and one behind it,
    // which keeps the far arm visible beside the near one.
    b.shF = b.hip + up * (b.torso - 4) + fwd * 2;
    b.shB = b.hip + up * (b.torso - 4) - fwd * 3;
    b.elF = b.shF + Dir(q.frontArm) * arm1;
    // The elbow adds to the arm's angle: with frontArm 30 and frontElbow 60 the forearm points
    // along Dir(90), straight ahead.
    b.haF = b.elF + Dir(q.frontArm + q.frontElbow) * arm2;
    b.elB = b.shB + Dir(q.backArm) * arm1;
    b.haB = b.elB + Dir(q.backArm + q.backElbow) * arm2;
    b.hipF = b.hip + QPointF(2.5 * w, 0);
    b.hipB = b.hip + QPointF(-2.5 * w, 0);
    b.knF = b.hipF + Dir(q.frontLeg) * thigh;
    // The knee is subtracted, the opposite of the elbow, so a positive value bends the shin
    // backwards: frontLeg 30 with frontKnee 50 leaves the shin at -20. The angle is kept in Body
    // because the shoe needs it.
    b.shinF = q.frontLeg - q.frontKnee;
    b.ftF = b.knF + Dir(b.shinF) * shin;
    b.knB = b.hipB + Dir(q.backLeg) * thigh;
    b.shinB = q.backLeg - q.backKnee;
    b.ftB = b.knB + Dir(b.shinB) * shin;
    return b;
}

void Shoe(QPainter& p, QPointF foot, double shinAngle, const QColor& colour) {
    QPointF d = Dir(shinAngle + 90);
    p.save();
    p.translate(foot + d * 2.5);
    p.rotate(std::atan2(d.y(), d.x()) * 180 / M_PI);
    Fill(p, Ellipse({0, 0}, 6, 3.4), colour);
    p.restore();
}

// ---- hair and headwear, in head coordinates (origin at the centre, facing right) ----

QPainterPath HairCap() {
    // The cap is a disc slightly larger than the head, cut down to the area to keep: everything
    // above y = -5.5, and an ellipse over the back that reaches forward to x = -4.5. The face,
    // below and in front of these limits, stays free.
    QPainterPath head = Circle({0, 0}, kR + 1.6);
    QPainterPath keep = Rect(-40, -40, 80, 34.5);    // everything above the brow
    keep = keep.united(Ellipse({-17, 0}, 12.5, 24)); // and the back of the head
    return head.intersected(keep);
}

QPainterPath Fringe() {
    return Poly({{-6, -12},
                 {-2, -4},
                 {1, -10},
                 {5, -3},
                 {8, -10},
                 {12, -4},
                 {14, -9},
                 {17, -6},
                 {17.5, -13},
                 {4, -19}});
}

// The hair that hangs behind the body. DrawFigure paints it before the tail, limbs and torso,
// which cover its inner edges, so the shapes may run on under the head. Styles without a case have
// nothing at the back.
void HairBack(QPainter& p, const Look& l) {
    const QColor c = l.hair;
    switch (l.hairStyle) {
    case Hair::Long: {
        QPainterPath path;
        path.moveTo(-kR - 1, -6);
        path.cubicTo(-kR - 6, 14, -kR - 4, 30, -kR + 2, 40);
        path.lineTo(4, 36);
        path.cubicTo(8, 20, 6, 8, 2, 0);
        path.closeSubpath();
        Fill(p, path, c);
        break;
    }
    case Hair::Ponytail: {
        QPainterPath path;
        path.moveTo(-kR + 2, -10);
        path.cubicTo(-kR - 16, -12, -kR - 18, 12, -kR - 8, 26);
        path.cubicTo(-kR - 6, 12, -kR - 2, 0, -kR + 4, -2);
        path.closeSubpath();
        Fill(p, path, c);
        Fill(p, Circle({-kR + 1, -7}, 3), l.accent);
        break;
    }
    case Hair::Twintails:
        // One bunch on each side of the head, at x = -20 and x = 12, both from the same curve.
        for (double x : {-kR - 3.0, kR - 5.0}) {
            QPainterPath path;
            path.moveTo(x, -8);
            path.cubicTo(x - 12, 0, x - 8, 24, x - 2, 34);
            path.cubicTo(x + 6, 22, x + 6, 4, x + 3, -6);
            path.closeSubpath();
            Fill(p, path, c);
        }
        break;
    case Hair::Bob: Fill(p, Ellipse({-3, 1}, kR + 4, kR + 2), c); break;
    case Hair::Curly:
        for (QPointF q : {QPointF(-14, -10), QPointF(-16, 2), QPointF(-10, -18), QPointF(0, -21),
                          QPointF(10, -18)})
            Fill(p, Circle(q, 9), c);
        break;
    case Hair::Wild:
        Fill(p,
             Poly({{-6, -20},
                   {-14, -30},
                   {-14, -16},
                   {-28, -18},
                   {-20, -8},
                   {-30, 0},
                   {-18, 4},
                   {-24, 14},
                   {-10, 8},
                   {0, 0}}),
             c);
        break;
    default: break;
    }
}

// Paints the hair that lies over the head. Bald and Mohawk leave early because they must not get
// the cap; the other styles get cap and fringe first and then any extra shape of their own on top.
void HairFront(QPainter& p, const Look& l) {
    const QColor c = l.hair;
    switch (l.hairStyle) {
    case Hair::Bald:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 140));
        p.drawEllipse(QPointF(-3, -11), 4, 2.2);
        return;
    case Hair::Mohawk:
        Fill(p,
             Poly({{10, -15},
                   {8, -24},
                   {2, -19},
                   {-2, -28},
                   {-6, -20},
                   {-12, -26},
                   {-13, -16},
                   {-20, -18},
                   {-16, -8},
                   {0, -16}}),
             c);
        return;
    default: break;
    }
    // Cap and fringe are united before filling so that the outline runs around both and not
    // between them.
    Fill(p, HairCap().united(Fringe()).simplified(), c);
    switch (l.hairStyle) {
    case Hair::Spiky:
        Fill(p,
             Poly({{12, -14},
                   {14, -26},
                   {4, -18},
                   {-2, -30},
                   {-6, -19},
                   {-16, -27},
                   {-14, -15},
                   {-26, -16},
                   {-17, -6},
                   {0, -14}}),
             c);
        break;
    case Hair::Wild:
        Fill(p,
             Poly({{10, -15},
                   {16, -26},
                   {2, -19},
                   {0, -32},
                   {-8, -20},
                   {-20, -30},
                   {-16, -14},
                   {0, -12}}),
             c);
        break;
    case Hair::Buns:
        Fill(p, Circle({-12, -14}, 6.5), c);
        Fill(p, Circle({6, -17}, 6.5), c);
        break;
    case Hair::Topknot:
        Fill(p, Poly({{-4, -17}, {-2, -23}, {8, -24}, {10, -20}, {2, -18}}), c);
        break;
    case Hair::Short: Fill(p, Poly({{-15, -10}, {-20, -6}, {-13, -2}}), c); break;
    default: break;
    }
}

void Headwear(QPainter& p, const Look& l) {
    const QColor gold(242, 194, 48), white(250, 250, 246), pink(255, 170, 200);
    switch (l.hat) {
    case Headwear::None: break;
    case Headwear::Headband: {
        QPainterPath band;
        band.moveTo(-kR - 1, -6);
        band.quadTo(0, -14, kR + 0.5, -8);
        // Two strokes of the same curve make an outlined ribbon: the dark one at 6.4 under the
        // coloured one at 3.8 leaves 1.3 showing on each side. The band's tails, the scarf and the
        // headset use the same pairing, and the dark stroke has to come first.
        Stroke(p, band, 6.4, kLine);
        Stroke(p, band, 3.8, l.accent);
        QPainterPath tails;
        tails.moveTo(-kR, -7);
        tails.cubicTo(-kR - 8, -10, -kR - 12, -2, -kR - 16, -4);
        tails.moveTo(-kR, -7);
        tails.cubicTo(-kR - 6, -4, -kR - 10, 4, -kR - 14, 4);
        Stroke(p, tails, 4.6, kLine);
        Stroke(p, tails, 2.4, l.accent);
        break;
    }
    case Headwear::Cap:
        Fill(p, Circle({0, -2}, kR + 2).intersected(Rect(-30, -30, 60, 22)), l.accent);
        Fill(p, Poly({{8, -10}, {kR + 10, -9}, {kR + 9, -6}, {6, -7}}), Shade(l.accent, 80));
        break;
    case Headwear::WitchHat: {
        QPainterPath cone;
        cone.moveTo(-13, -12);
        cone.quadTo(-6, -30, -20, -44);
        cone.quadTo(4, -32, 13, -12);
        cone.closeSubpath();
        Fill(p, cone, l.main);
        // Comes after the cone to hide its lower edge; the band from y = -17 to -13 then lies over
        // both.
        Fill(p, Ellipse({0, -12}, kR + 9, 4.5), Shade(l.main, 85));
        Fill(p, Poly({{-12, -13}, {12, -13}, {11, -17}, {-11, -17}}), l.accent);
        break;
    }
    case Headwear::CatEars:
    case Headwear::WolfEars: {
        // `t` stretches the ears: the tip at -13 - 13 * t lies at y = -26 for a cat and -31.2 for
        // a wolf, while the base keeps its width.
        double t = l.hat == Headwear::WolfEars ? 1.4 : 1.0;
        for (double x : {-10.0, 5.0}) {
            Fill(p, Poly({{x - 6, -13}, {x - 2 * t, -13 - 13 * t}, {x + 6, -14}}), l.hair);
            Fill(p, Poly({{x - 3, -14}, {x - 1.5 * t, -13 - 9 * t}, {x + 3, -14}}), pink, 0);
        }
        break;
    }
    case Headwear::BunnyEars:
        for (double x : {-9.0, 4.0}) {
            Fill(p, Ellipse({x, -33}, 4.8, 14), white);
            Fill(p, Ellipse({x, -32}, 2.2, 10), pink, 0);
        }
        Fill(p, Ellipse({-2, -16}, 14, 3), l.accent);
        break;
    case Headwear::Leaf:
    case Headwear::RoundEars:
        for (double x : {-11.0, 6.0}) {
            Fill(p, Circle({x, -14}, 5.5), Shade(l.hair, 85));
            Fill(p, Circle({x, -14}, 2.6), QColor(60, 40, 30), 0);
        }
        // Both kinds share the round ears above; only Leaf adds the leaf on top.
        if (l.hat == Headwear::Leaf) {
            QPainterPath leaf;
            leaf.moveTo(-4, -17);
            leaf.quadTo(-8, -30, 4, -34);
            leaf.quadTo(8, -22, -4, -17);
            Fill(p, leaf, QColor(110, 190, 70));
        }
        break;
    case Headwear::Helmet:
        // Head has already painted a metal plate over a robot's skull, so here it gets just an
        // antenna in place of the dome.
        if (l.robot) {
            Fill(p, Rect(-3, -kR - 8, 2, 9), QColor(120, 125, 135));
            Fill(p, Circle({-2, -kR - 10}, 3.2), l.accent);
        } else {
            // The dome is joined from two cuts of one disc: the part above y = -6, and the back of
            // the head behind x = -8 down to y = 18. What they leave open is the face.
            QPainterPath dome = Circle({0, 0}, kR + 2.5).intersected(Rect(-30, -30, 60, 24));
            dome = dome.united(Circle({0, 0}, kR + 2.5).intersected(Rect(-30, -30, 22, 48)));
            Fill(p, dome.simplified(), l.main);
            Fill(p, Rect(-kR - 2, -8, 2 * kR + 4, 3.5), l.accent);
            QPainterPath plume;
            plume.moveTo(-2, -kR - 2);
            plume.cubicTo(-8, -34, -22, -30, -28, -16);
            plume.cubicTo(-20, -24, -10, -24, -6, -kR);
            plume.closeSubpath();
            Fill(p, plume, l.capeColour.isValid() ? l.capeColour : QColor(200, 40, 40));
        }
        break;
    case Headwear::Crown:
        Fill(p,
             Poly({{-12, -12}, {-14, -28}, {-7, -20}, {-1, -31}, {5, -20}, {12, -28}, {11, -12}}),
             gold);
        Fill(p, Circle({-1, -16}, 2.4), QColor(220, 40, 60), 1.0);
        break;
    case Headwear::Hood: {
        // The opening reaches from y = -5 to 9, but the mask painted next covers the lower face
        // from 3.5 down, which leaves a slit for the eyes at y = 1.
        QPainterPath hood = Circle({-1, -1}, kR + 3).subtracted(Ellipse({7, 2}, 9.5, 7));
        Fill(p, hood, l.main);
        Fill(p, Circle({0, 0}, kR).intersected(Rect(-2, 3.5, 30, 20)), l.main, 0);
        break;
    }
    case Headwear::Ribbon:
        Fill(p, Poly({{-8, -17}, {-22, -26}, {-20, -10}}), l.accent);
        Fill(p, Poly({{-8, -17}, {4, -28}, {6, -14}}), l.accent);
        Fill(p, Circle({-8, -17}, 3.2), Shade(l.accent, 85));
        break;
    case Headwear::StrawHat:
        Fill(p, Ellipse({0, -12}, kR + 12, 5), QColor(238, 206, 110));
        Fill(p, Circle({0, -12}, 12).intersected(Rect(-20, -30, 40, 18)), QColor(238, 206, 110));
        Fill(p, Rect(-12, -16, 24, 3.5), QColor(210, 50, 50));
        break;
    case Headwear::TopHat:
        // Here the brim comes first and the crown stands on it: its base at -38 + 26 = -12 is the
        // brim's centre line.
        Fill(p, Ellipse({0, -12}, kR + 7, 4), l.main);
        Fill(p, Rect(-11, -38, 22, 26), l.main);
        Fill(p, Rect(-11, -19, 22, 4.5), l.accent);
        break;
    case Headwear::ChefHat:
        for (QPointF q : {QPointF(-9, -26), QPointF(0, -30), QPointF(9, -26)})
            Fill(p, Circle(q, 8), white);
        Fill(p, Rect(-12, -22, 24, 10), white);
        break;
    case Headwear::Turban:
        Fill(p, Ellipse({-1, -11}, kR + 3, 11), l.accent);
        for (double y : {-16.0, -10.0}) {
            QPainterPath fold;
            fold.moveTo(-kR, y + 2);
            fold.quadTo(0, y - 5, kR, y);
            Stroke(p, fold, 1.2, Shade(l.accent, 70));
        }
        Fill(p, Circle({8, -14}, 2.6), QColor(220, 40, 60), 1.0);
        break;
    case Headwear::Headset: {
        QPainterPath band;
        band.moveTo(-5, 4);
        band.quadTo(-6, -kR - 8, 4, -kR - 1);
        Stroke(p, band, 4.4, kLine);
        Stroke(p, band, 2.4, QColor(70, 70, 80));
        // The earpiece sits on (-5, 3), the very spot where Head places an ear, and Head leaves
        // the ear out for a headset.
        Fill(p, Ellipse({-5, 3}, 4, 5.5), QColor(70, 70, 80));
        QPainterPath boom;
        boom.moveTo(-3, 6);
        boom.quadTo(4, 13, 11, 10);
        Stroke(p, boom, 2.8, kLine);
        Stroke(p, boom, 1.4, QColor(90, 90, 100));
        Fill(p, Circle({11, 10}, 2), QColor(40, 40, 50), 0.8);
        break;
    }
    case Headwear::NightCap: {
        QPainterPath cap;
        cap.moveTo(-kR, -6);
        cap.quadTo(-4, -30, 10, -14);
        cap.quadTo(-8, -22, -28, -2);
        cap.closeSubpath();
        Fill(p, cap, l.main);
        Fill(p, Circle({-28, -2}, 4.2), l.accent);
        // Painted after the cap and its bobble so that the white brim hides the cap's lower edge
        // across the brow.
        Fill(p, Ellipse({-2, -11}, kR + 1, 4), white);
        break;
    }
    }
}

// Draws one eye around `c`. `right` selects the mirrored shape for the eye farther along +x; it
// matters for Shout and Hurt, while the other faces use the same shape on both sides.
void Eye(QPainter& p, QPointF c, Face face, const QColor& iris, bool right) {
    switch (face) {
    case Face::Normal:
    case Face::Focus: {
        double ry = face == Face::Focus ? 3.0 : 4.6;
        Fill(p, Ellipse(c, 2.7, ry), iris, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(c + QPointF(0.8, -1.4), 1.0, 1.2);
        break;
    }
    case Face::Shout: {
        QPainterPath wedge = right ? Poly({{c.x() - 3, c.y() - 3},
                                           {c.x() + 3, c.y() - 1},
                                           {c.x() + 2, c.y() + 3},
                                           {c.x() - 2, c.y() + 3}})
                                   : Poly({{c.x() - 3, c.y() - 1},
                                           {c.x() + 3, c.y() - 3},
                                           {c.x() + 2, c.y() + 3},
                                           {c.x() - 2, c.y() + 3}});
        Fill(p, wedge, iris, 0);
        break;
    }
    case Face::Hurt: {
        QPainterPath mark;
        // The sign flips the mark, so the two eyes become chevrons whose points face each other.
        double s = right ? -1 : 1;
        mark.moveTo(c.x() - 2.5 * s, c.y() - 3);
        mark.lineTo(c.x() + 2.5 * s, c.y());
        mark.lineTo(c.x() - 2.5 * s, c.y() + 3);
        Stroke(p, mark, 1.6, kLine);
        break;
    }
    case Face::Knocked: {
        QPainterPath x;
        x.moveTo(c + QPointF(-2.5, -2.5));
        x.lineTo(c + QPointF(2.5, 2.5));
        x.moveTo(c + QPointF(2.5, -2.5));
        x.lineTo(c + QPointF(-2.5, 2.5));
        Stroke(p, x, 1.6, kLine);
        break;
    }
    case Face::Happy: {
        QPainterPath arc;
        arc.moveTo(c + QPointF(-2.8, 1.5));
        arc.quadTo(c + QPointF(0, -4), c + QPointF(2.8, 1.5));
        Stroke(p, arc, 1.6, kLine);
        break;
    }
    }
}

// Paints the expression. Eyes and mouth sit right of centre, at x = 3, 11.5 and 9, which turns the
// head towards +x. A robot gets a visor and returns early, so blush, brows and mouth shapes apply
// only to the other faces.
void FaceFeatures(QPainter& p, const Look& l, Face face) {
    const QPointF e1(3, 1), e2(11.5, 1), mouth(9, 9.5);
    if (l.robot) {
        Fill(p, Rect(-2, -5, 19, 9), QColor(40, 44, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(l.eyes);
        // The light bars shrink from 3.2 to 1.2 when the robot is hurt or knocked out. Taking off
        // half of `h` keeps them centred on y = -0.5, the middle of a visor that runs from -5 to
        // 4.
        double h = face == Face::Knocked || face == Face::Hurt ? 1.2 : 3.2;
        p.drawRect(QRectF(2, -h / 2 - 0.5, 4, h));
        p.drawRect(QRectF(10, -h / 2 - 0.5, 4, h));
        for (double x : {5.0, 8.0, 11.0}) Fill(p, Rect(x, 8, 1.6, 4), QColor(60, 64, 80), 0);
        return;
    }
    if (l.blush) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 140, 150, 150));
        p.drawEllipse(QPointF(13.5, 6.5), 3, 1.8);
    }
    Eye(p, e1, face, l.eyes, false);
    Eye(p, e2, face, l.eyes, true);
    // These two faces get brows that fall towards the middle, down to y = -3.5, for a stern look.
    if (face == Face::Shout || face == Face::Focus) {
        QPainterPath brows;
        brows.moveTo(0, -5);
        brows.lineTo(5.5, -3.5);
        brows.moveTo(9, -3.5);
        brows.lineTo(14.5, -5.5);
        Stroke(p, brows, 1.4, kLine);
    }
    if (l.hat == Headwear::Hood) return; // the mask hides the mouth
    const QColor inside(160, 50, 60);
    switch (face) {
    case Face::Normal: {
        QPainterPath m;
        m.moveTo(mouth + QPointF(-2.5, -0.5));
        m.quadTo(mouth + QPointF(0, 2), mouth + QPointF(2.5, -0.5));
        Stroke(p, m, 1.3, kLine);
        break;
    }
    case Face::Focus: {
        QPainterPath m;
        m.moveTo(mouth + QPointF(-2, 0.5));
        m.lineTo(mouth + QPointF(2, 0.5));
        Stroke(p, m, 1.3, kLine);
        break;
    }
    case Face::Shout: Fill(p, Ellipse(mouth + QPointF(0, 1), 3.2, 3.4), inside, 1.2); break;
    case Face::Knocked: Fill(p, Ellipse(mouth + QPointF(0, 1), 2.2, 2.8), inside, 1.2); break;
    case Face::Happy: {
        QPainterPath m;
        m.moveTo(mouth + QPointF(-3.5, -0.5));
        m.lineTo(mouth + QPointF(3.5, -0.5));
        m.quadTo(mouth + QPointF(0, 6), mouth + QPointF(-3.5, -0.5));
        Fill(p, m, inside, 1.2);
        break;
    }
    case Face::Hurt: {
        QPainterPath m;
        m.moveTo(mouth + QPointF(-3, 1));
        m.quadTo(mouth + QPointF(-1.5, -1), mouth + QPointF(0, 1));
        m.quadTo(mouth + QPointF(1.5, 3), mouth + QPointF(3, 1));
        Stroke(p, m, 1.3, kLine);
        break;
    }
    }
}

// Layers the head from the skin outwards: the face comes before the hair so that the fringe falls
// over it, beard and glasses follow, and headwear goes on top of all. HairBack is not called here;
// the caller has to paint it earlier.
void Head(QPainter& p, const Look& l, Face face) {
    Fill(p, Circle({0, 0}, kR), l.skin);
    // The ear is left out for long and bobbed hair and for gear that sits over that side of the
    // head. A robot's helmet is only an antenna, so its ear stays.
    bool earsHidden = l.hat == Headwear::Hood || (l.hat == Headwear::Helmet && !l.robot) ||
                      l.hairStyle == Hair::Long || l.hairStyle == Hair::Bob ||
                      l.hat == Headwear::Headset;
    if (!earsHidden) Fill(p, Ellipse({-5, 3}, 3.2, 4.2), l.robot ? QColor(150, 156, 166) : l.skin);
    FaceFeatures(p, l, face);
    // A robot gets a metal plate down to y = -8.5 in place of hair. Under a hood the front hair is
    // skipped, since the fringe would show in the opening.
    if (l.robot)
        Fill(p, Circle({0, 0}, kR).intersected(Rect(-30, -30, 60, 21.5)), QColor(150, 156, 170));
    else if (l.hat != Headwear::Hood)
        HairFront(p, l);
    if (l.beard) {
        QPainterPath beard;
        beard.moveTo(1, 7);
        beard.quadTo(8, 34, 15, 7);
        beard.quadTo(8, 11, 1, 7);
        Fill(p, beard, l.hair);
        Fill(p, Ellipse({10, 7.5}, 5, 1.8), l.hair);
    }
    if (l.glasses) {
        QPainterPath g;
        g.addEllipse(QPointF(3, 1), 4.2, 4.2);
        g.addEllipse(QPointF(12, 1), 4.2, 4.2);
        // The bridge joins the lens edges: 3 + 4.2 = 7.2 and 12 - 4.2 = 7.8.
        g.moveTo(7.2, 0);
        g.lineTo(7.8, 0);
        Stroke(p, g, 1.3, kLine);
    }
    Headwear(p, l);
}

// ---- props, drawn from the hand along the forearm ----

void PropAt(QPainter& p, const Look& l, QPointF hand, QPointF along) {
    // Leaves before p.save() so that save and restore stay paired. Each prop below is described
    // lying along +x with the hand at the origin; negative x is the part that sticks out behind
    // the fist.
    if (l.prop == Prop::None) return;
    const QColor steel(214, 222, 232), wood(160, 110, 60), gold(242, 194, 48), white(248, 248, 244);
    // A forearm pointing straight down, (0, 1), gives 90 degrees, and QPainter's positive rotation
    // then turns +x downwards on the screen.
    double angle = std::atan2(along.y(), along.x()) * 180 / M_PI;
    p.save();
    p.translate(hand);
    p.rotate(angle); // +x now points along the forearm
    switch (l.prop) {
    case Prop::None: break;
    case Prop::Sword:
        Fill(p, Poly({{4, -2.2}, {34, -2.2}, {38, 0}, {34, 2.2}, {4, 2.2}}), steel);
        Fill(p, Rect(2, -6, 3, 12), gold);
        Fill(p, Rect(-6, -1.8, 8, 3.6), QColor(90, 50, 40));
        break;
    case Prop::Katana: {
        QPainterPath blade;
        blade.moveTo(4, -1.5);
        blade.quadTo(22, -4, 40, -7);
        blade.quadTo(24, 0, 4, 1.5);
        blade.closeSubpath();
        Fill(p, blade, steel);
        Fill(p, Ellipse({3, 0}, 1.6, 4), gold);
        Fill(p, Rect(-8, -1.6, 10, 3.2), QColor(40, 40, 60));
        break;
    }
    case Prop::Staff:
        // A further 60 degrees against the clock: with a level forearm the staff rises steeply in
        // front of the hand and does not just continue the arm.
        p.rotate(-60);
        Fill(p, Rect(-18, -1.8, 48, 3.6), wood);
        Fill(p, Circle({32, 0}, 5.5), l.aura);
        Fill(p, Circle({31, -1.5}, 1.8), white, 0);
        break;
    case Prop::Cane:
        p.rotate(-70);
        Fill(p, Rect(-12, -1.4, 34, 2.8), l.outfit == Outfit::Suit ? QColor(40, 40, 46) : wood);
        Fill(p, Circle({22, 0}, 3), gold);
        break;
    case Prop::Fan: {
        QPainterPath fan;
        fan.moveTo(0, 0);
        // QPainterPath counts arc angles against the clock from +x, so a start of 60 and a sweep
        // of -120 end at -60, symmetric about the forearm. The ribs are 15 long and stop just
        // inside the radius of 16.
        fan.arcTo(QRectF(-16, -16, 32, 32), 60, -120);
        fan.closeSubpath();
        Fill(p, fan, l.accent);
        QPainterPath ribs;
        for (double a : {-45.0, -15.0, 15.0, 45.0}) {
            ribs.moveTo(0, 0);
            ribs.lineTo(QPointF(std::cos(a * M_PI / 180), std::sin(a * M_PI / 180)) * 15);
        }
        Stroke(p, ribs, 0.8, Shade(l.accent, 70));
        break;
    }
    case Prop::Hammer:
        Fill(p, Rect(-4, -2, 26, 4), wood);
        Fill(p, Rect(20, -11, 12, 22), QColor(130, 136, 150));
        break;
    case Prop::Book:
        Fill(p, Rect(-2, -8, 13, 16), l.accent);
        Fill(p, Rect(9.5, -7, 2, 14), white, 0.8);
        break;
    case Prop::Keyboard: {
        p.rotate(-20);
        Fill(p, Rect(-16, -5, 36, 10), QColor(40, 40, 48));
        // Keys start 4.8 apart and are 3.6 wide, which leaves gaps of 1.2. The last one ends at
        // -14 + 6 * 4.8 + 3.6 = 18.4, inside the case that ends at 20.
        for (int i = 0; i < 7; ++i)
            Fill(p, Rect(-14 + i * 4.8, -3, 3.6, 6), i % 2 ? white : l.accent, 0);
        break;
    }
    case Prop::Mic:
        Fill(p, Rect(0, -1.6, 9, 3.2), QColor(60, 60, 70));
        Fill(p, Circle({11, 0}, 3.6), QColor(190, 194, 204));
        break;
    case Prop::Harisen:
        Fill(p, Poly({{0, -2}, {24, -9}, {26, 9}, {0, 2}}), white);
        Stroke(p, Poly({{6, -3.5}, {7, 3.5}, {13, 5.5}, {12, -5.5}, {19, -7.5}, {20, 7.5}}), 0.8,
               QColor(170, 170, 170));
        break;
    case Prop::RollingPin:
        Fill(p, Rect(-10, -3.5, 26, 7), QColor(232, 196, 140));
        Fill(p, Rect(-16, -1.6, 6, 3.2), wood);
        Fill(p, Rect(16, -1.6, 6, 3.2), wood);
        break;
    case Prop::Wand:
        Fill(p, Rect(0, -1.2, 18, 2.4), white);
        Fill(p,
             Poly({{22, -5},
                   {23.5, -1.5},
                   {27, -1},
                   {24.5, 1.5},
                   {25, 5},
                   {22, 3},
                   {19, 5},
                   {19.5, 1.5},
                   {17, -1},
                   {20.5, -1.5}}),
             l.aura);
        break;
    case Prop::Pillow:
        // Undoes the rotation to the forearm, so the pillow stays level in whatever direction the
        // arm points.
        p.rotate(-angle);
        Fill(p, QPainterPath([] {
                 QPainterPath q;
                 q.addRoundedRect(QRectF(-4, -14, 22, 15), 6, 6);
                 return q;
             }()),
             QColor(250, 250, 255));
        break;
    }
    p.restore();
}

// ---- body ----

void DrawTail(QPainter& p, const Look& l, QPointF hip) {
    if (l.tail == Tail::None) return;
    QPainterPath path;
    // Any kind other than Cat gets the thick closed tail with a pale tip. Both shapes hang on the
    // hip point alone, so the lean of the torso does not turn them.
    if (l.tail == Tail::Cat) {
        path.moveTo(hip + QPointF(-6, -2));
        path.cubicTo(hip + QPointF(-22, 0), hip + QPointF(-18, -26), hip + QPointF(-28, -28));
        Stroke(p, path, 6.6, kLine);
        Stroke(p, path, 3.6, l.hair);
    } else {
        path.moveTo(hip + QPointF(-4, -4));
        path.cubicTo(hip + QPointF(-30, -8), hip + QPointF(-34, -30), hip + QPointF(-20, -34));
        path.cubicTo(hip + QPointF(-22, -18), hip + QPointF(-12, -10), hip + QPointF(-2, 2));
        path.closeSubpath();
        Fill(p, path, l.hair);
        Fill(p, Circle(hip + QPointF(-21, -31), 4), QColor(245, 240, 230), 0);
    }
}

void Cape(QPainter& p, const Look& l, const Body& b) {
    if (!l.cape) return;
    // A default QColor is invalid; the cape then takes the accent colour.
    QColor c = l.capeColour.isValid() ? l.capeColour : l.accent;
    QPainterPath path;
    // The corners are offsets from the shoulder and hip joints, so the cape follows a lean, and
    // its hem trails towards -x, behind the figure. The last curve ends where the path began,
    // which completes the outline.
    path.moveTo(b.shB + QPointF(0, -2));
    path.lineTo(b.shF + QPointF(0, -2));
    path.cubicTo(b.hip + QPointF(-4, 0), b.hip + QPointF(-14, 10), b.hip + QPointF(-20, 22));
    path.quadTo(b.hip + QPointF(-24, 16), b.hip + QPointF(-30, 20));
    path.cubicTo(b.hip + QPointF(-24, 0), b.shB + QPointF(-8, 6), b.shB + QPointF(0, -2));
    Fill(p, path, Shade(c, 90));
}

void Scarf(QPainter& p, const Look& l, const Body& b) {
    if (!l.scarf) return;
    QPainterPath tail;
    tail.moveTo(b.neck + QPointF(-2, 1));
    tail.cubicTo(b.neck + QPointF(-14, 0), b.neck + QPointF(-20, 10), b.neck + QPointF(-30, 6));
    // The loose end is painted first so that the ring around the neck covers its start.
    Stroke(p, tail, 6.8, kLine);
    Stroke(p, tail, 4.2, l.accent);
    QPainterPath ring;
    ring.moveTo(b.neck + QPointF(-9, 1));
    ring.lineTo(b.neck + QPointF(8, 1));
    Stroke(p, ring, 7.4, kLine);
    Stroke(p, ring, 4.8, l.accent);
}

void Skirt(QPainter& p, const Body& b, const Clothes& c) {
    if (c.skirt <= 0) return;
    // Takes the hem from the posed joints of both legs, so the skirt spreads when the legs part.
    // `out` widens it by 6 on either side to keep it clear of the limbs.
    auto hem = [&](QPointF from, QPointF knee, QPointF foot, double out) {
        // A point `skirt` of the way down the leg, pushed outwards a little.
        double t = c.skirt * 2;
        // `t` counts leg sections: up to 1 lies on the thigh, above 1 on the shin. A skirt of 0.45
        // gives t = 0.9, nine tenths of the way to the knee; 0.8 gives 1.6, six tenths of the way
        // from knee to foot.
        QPointF q = t <= 1 ? from + (knee - from) * t : knee + (foot - knee) * (t - 1);
        return q + QPointF(out, 0);
    };
    QPointF waistF = b.hip + QPointF(b.wBottom / 2 + 1, -3),
            waistB = b.hip + QPointF(-b.wBottom / 2 - 1, -3);
    QPointF hf = hem(b.hipF, b.knF, b.ftF, 6), hb = hem(b.hipB, b.knB, b.ftB, -6);
    QPainterPath path;
    path.moveTo(waistB);
    path.lineTo(waistF);
    path.quadTo(hf + QPointF(1, -6), hf);
    path.quadTo((hf + hb) / 2 + QPointF(0, 3), hb);
    path.quadTo(hb + QPointF(-1, -6), waistB);
    Fill(p, path, c.skirtColour);
}

// Moves the origin to the hip and turns by the lean, so that each outfit can be described as if
// upright: y = 0 is the hip, -T the neck, and the front lies towards +x. The body shape is filled
// in the main colour first and the details go over it.
void Torso(QPainter& p, const Look& l, const Body& b) {
    const QColor white(248, 248, 244);
    p.save();
    p.translate(b.hip);
    p.rotate(b.lean);
    const double T = b.torso, wt = b.wTop / 2, wb = b.wBottom / 2;
    QPainterPath shape;
    shape.moveTo(-wb, 1);
    shape.lineTo(wb, 1);
    shape.lineTo(wt, -T + 5);
    shape.quadTo(wt, -T, wt - 5, -T);
    shape.lineTo(-wt + 5, -T);
    shape.quadTo(-wt, -T, -wt, -T + 5);
    shape.closeSubpath();
    Fill(p, shape, l.main);
    // Cuts a part to the body's shape, so belts and trims can be given wider than the torso, as
    // from -wb - 2 to wb + 2, and still end at its edge. Parts meant to stick out, like the loose
    // belt end of the Gi, call Fill directly.
    auto clip = [&](const QPainterPath& part, const QColor& colour, double line = 0) {
        Fill(p, part.intersected(shape), colour, line);
    };
    switch (l.outfit) {
    case Outfit::Gi:
        clip(Poly({{-2, -T}, {6, -T}, {2, -T + 10}}), QColor(232, 226, 214));
        Stroke(p, Poly({{-3, -T}, {3, -T + 11}, {9, -T}}), 1.2, kLine);
        clip(Rect(-wb - 2, -6, 2 * wb + 4, 4.5), l.accent);
        Fill(p, Poly({{4, -4}, {9, 4}, {6, 5}, {2, -3}}), l.accent);
        break;
    case Outfit::Blazer:
    case Outfit::Suit:
        clip(Poly({{-1, -T}, {9, -T}, {4, -T + 12}}), white);
        Fill(p, Poly({{3.4, -T + 2}, {5.2, -T + 2}, {5.6, -T + 12}, {4.3, -T + 14}, {3, -T + 12}}),
             l.accent, 0.8);
        Stroke(p, Poly({{-2, -T}, {4, -T + 13}, {10, -T}}), 1.2, kLine);
        break;
    case Outfit::Sailor:
        clip(Poly({{-wt - 2, -T}, {wt + 2, -T}, {4, -T + 10}, {-wt - 2, -T + 7}}), l.accent);
        Fill(p, Poly({{2, -T + 8}, {8, -T + 8}, {6, -T + 14}, {4, -T + 14}}), QColor(220, 50, 60),
             0.8);
        break;
    case Outfit::Dress:
    case Outfit::Qipao:
        clip(Rect(-wb - 2, -7, 2 * wb + 4, 3), l.accent);
        if (l.outfit == Outfit::Qipao) {
            Stroke(p, Poly({{0, -T + 1}, {6, -T + 6}, {9, -T + 1}}), 1.6, l.accent);
            for (double y : {-T + 9, -T + 13}) Fill(p, Rect(5, y, 4, 1.6), l.accent, 0);
        }
        break;
    case Outfit::Apron:
        // As tall as the torso but starting 6 below its top, so it runs past the hip and the
        // clipping ends it at the body's lower edge.
        clip(Rect(-3, -T + 6, 14, T), l.accent);
        Stroke(p, Poly({{-2, -T + 6}, {-6, -T}, {6, -T}, {10, -T + 6}}), 1.0, l.accent);
        break;
    case Outfit::Robe:
        clip(Rect(3, -T, 3.5, T + 2), l.accent);
        clip(Rect(-wb - 2, -6, 2 * wb + 4, 3.5), l.accent);
        break;
    case Outfit::Kimono:
        clip(Poly({{-2, -T}, {3, -T}, {9, -T + 12}, {5, -T + 12}}), white);
        clip(Rect(-wb - 2, -9, 2 * wb + 4, 7), Shade(l.accent, 80), 1.0);
        break;
    case Outfit::LabCoat:
        clip(Rect(3, -T, 4, T + 2), l.accent);
        Stroke(p, Poly({{2, -T}, {5, -T + 10}, {8, -T}}), 1.0, kLine);
        break;
    case Outfit::Armor:
        clip(Poly({{-wt, -T + 3}, {wt, -T + 3}, {wb, -8}, {-wb, -8}})
                 .subtracted(Rect(-30, -T + 6, 60, 10)),
             Shade(l.main, 115));
        clip(Rect(-wb - 2, -7, 2 * wb + 4, 4), l.accent);
        Fill(p, Circle({1, -T + 10}, 2.6), l.accent, 1.0);
        break;
    case Outfit::Hoodie:
        clip(Rect(-6, -8, 14, 6), Shade(l.main, 88), 1.0);
        // Subtracting the body shape leaves only the part of the hood that sticks out behind the
        // neck.
        Fill(p, Circle({-wt + 2, -T + 1}, 5.5).subtracted(shape), Shade(l.main, 90));
        break;
    case Outfit::Sporty: clip(Rect(-wb - 2, -T - 2, 2 * wb + 4, 3.5), Shade(l.main, 85)); break;
    case Outfit::Ninja: clip(Rect(-wb - 2, -7, 2 * wb + 4, 3), l.accent); break;
    case Outfit::Pajamas:
        for (double y : {-T + 5, -T + 10, -T + 15}) Fill(p, Circle({5, y}, 1.2), l.accent, 0);
        break;
    }
    if (l.outfit == Outfit::Armor) {
        Fill(p, Circle({-wt + 3, -T + 3}, 6), Shade(l.main, 90));
    }
    p.restore();
}

} // namespace

// Gives code outside this file the outline colour, so that other drawings can match the figures.
QColor LineColour() {
    return kLine;
}

// Draws a head alone, centred on the painter's current origin. Unlike DrawFigure it neither saves
// the painter nor turns on antialiasing, so the caller sets position, scale and hints and finds
// pen and brush changed afterwards.
void DrawHead(QPainter& p, const Look& look, Face face) {
    HairBack(p, look);
    Head(p, look, face);
}

// Paints one posed figure facing +x with the ground near y = 0, and restores the painter at the
// end. To place, scale or mirror the figure, transform the painter before the call.
void DrawFigure(QPainter& p, const Look& l, const Pose& q) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const Body b = Skeleton(l, q);
    const Clothes c = ClothesOf(l);
    // Shifting to the hip, turning and shifting back makes the hip the centre of the spin. The
    // joints in `b` stay as computed, since the painter turns whatever is drawn from here on.
    if (q.spin != 0) {
        p.translate(b.hip);
        p.rotate(q.spin);
        p.translate(-b.hip);
    }
    const double armW = 6.6 * l.width, legW = 7.6 * l.width;
    const bool wideSleeves = l.outfit == Outfit::Robe || l.outfit == Outfit::Kimono;

    Cape(p, l, b);
    // The back hair needs the head's frame but belongs behind the body, so the same translate and
    // rotate are done here and again for Head further down. The two have to stay alike, or the
    // hair comes off the head.
    p.save();
    p.translate(b.head);
    p.rotate(b.headAngle);
    HairBack(p, l);
    p.restore();
    DrawTail(p, l, b.hip);

    // Far limbs, a little darker.
    Limb(p, {b.shB, b.elB, b.haB}, wideSleeves ? armW + 2 : armW,
         {Shade(c.upperArm, 88), Shade(c.foreArm, 88)});
    Fill(p, Circle(b.haB, 3.6), Shade(c.hand, 92));
    Limb(p, {b.hipB, b.knB, b.ftB}, legW, {Shade(c.thigh, 88), Shade(c.shin, 88)});
    Shoe(p, b.ftB, b.shinB, Shade(c.shoe, 88));
    Limb(p, {b.hipF, b.knF, b.ftF}, legW, {c.thigh, c.shin});
    Shoe(p, b.ftF, b.shinF, c.shoe);

    // The skirt follows both legs to cover the thighs, and the torso follows the skirt to cover
    // its waist.
    Skirt(p, b, c);
    Torso(p, l, b);
    Scarf(p, l, b);

    // The head comes after torso and scarf and hides the neck; the near arm is painted later, so a
    // raised arm passes in front of the face.
    p.save();
    p.translate(b.head);
    p.rotate(b.headAngle);
    Head(p, l, q.face);
    p.restore();

    // The prop goes before the near arm so that the fist covers its grip. The difference of hand
    // and elbow gives the forearm's direction; its length has no effect on the angle.
    PropAt(p, l, b.haF, b.haF - b.elF);
    Limb(p, {b.shF, b.elF, b.haF}, wideSleeves ? armW + 2 : armW, {c.upperArm, c.foreArm});
    Fill(p, Circle(b.haF, 3.8), c.hand);
    p.restore();
}
