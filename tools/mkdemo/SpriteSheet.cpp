/*
 * Draws a fighter's poses and effects into the cells of a sprite sheet, and tells the scripts how
 * to address and place those cells. One table ties each pattern number to its cell, shape and
 * anchor point; the drawing, the pattern codes and the placement all read it, so they agree as
 * long as the table does. For a sheet, each cell is painted on its own transparent image, split
 * into sprite and mask and copied to its place. The painting helpers work in cell coordinates with
 * y growing downwards.
 */
#include "tools/mkdemo/SpriteSheet.h"
#include "platform/Strings.h"
#include "tools/mkdemo/BmpFile.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Poses.h"
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

// Cell shapes in units of 100 pixels: Wide spans two columns, Tall two rows and Big both.
enum class Kind { Normal, Wide, Tall, Big };

struct CellDef {
    int pattern;
    // Counted in rows of ten from the top left: 32 is column 2 of row 3.
    int cell; // top-left cell number of the sprite
    Kind kind;
    double figX, ground; // where the figure stands inside the cell (patterns with a figure)
};

// A large shape also takes up its neighbours, so their numbers must stay unused: the tall cells 8
// and 9 cover 18 and 19, and the big cell 30 covers 31, 40 and 41. Check this before adding or
// moving an entry, or one drawing will overwrite another.
const CellDef kCells[] = {
    {kPatStand, 0, Kind::Normal, 50, 97},    {kPatStand2, 1, Kind::Normal, 50, 97},
    {kPatStep, 2, Kind::Normal, 50, 97},     {kPatPunch, 3, Kind::Normal, 50, 97},
    {kPatKick, 4, Kind::Normal, 50, 97},     {kPatCast, 5, Kind::Normal, 50, 97},
    {kPatHurt, 6, Kind::Normal, 50, 97},     {kPatGuard, 7, Kind::Normal, 50, 97},
    {kPatCheer, 8, Kind::Tall, 50, 197},     {kPatJump, 9, Kind::Tall, 50, 197},
    {kPatDash, 10, Kind::Wide, 150, 97},     {kPatHurt2, 12, Kind::Normal, 50, 97},
    {kPatCrouch, 13, Kind::Normal, 50, 97},  {kPatDown, 14, Kind::Wide, 115, 97},
    {kPatSwing, 16, Kind::Normal, 44, 97},   {kPatVictory, 17, Kind::Normal, 50, 97},
    {kPatSpecial, 20, Kind::Wide, 50, 97},   {kPatBeam, 22, Kind::Wide, 100, 50},
    {kPatSpark, 24, Kind::Normal, 50, 50},   {kPatOrb, 25, Kind::Normal, 50, 50},
    {kPatDizzy, 26, Kind::Normal, 50, 50},   {kPatDust, 27, Kind::Normal, 50, 50},
    {kPatFinisher, 30, Kind::Big, 100, 197}, {kPatRush, 32, Kind::Wide, 150, 97},
    {kPatThrown, 29, Kind::Normal, 50, 50},
};

const CellDef& Def(int pattern) {
    for (const CellDef& d : kCells)
        if (d.pattern == pattern) return d;
    // An unlisted pattern falls back to the first entry, the standing pose, so callers always get
    // a valid reference.
    return kCells[0];
}
int Width(Kind k) {
    return k == Kind::Wide || k == Kind::Big ? 200 : 100;
}
int Height(Kind k) {
    return k == Kind::Tall || k == Kind::Big ? 200 : 100;
}
// The hundreds carry the shape and the rest the cell number: the wide cell 14 becomes 114 and the
// big cell 30 becomes 330.
int CodeOf(const CellDef& d) {
    switch (d.kind) {
    case Kind::Normal: return d.cell;
    case Kind::Wide: return 100 + d.cell;
    case Kind::Tall: return 200 + d.cell;
    case Kind::Big: return 300 + d.cell;
    }
    return d.cell;
}

// Walks 2 * points corners in equal steps, outer and inner radius in turn. turn is the angle in
// degrees of the first tip; -90 points it upwards because y grows downwards.
QPainterPath Star(QPointF c, int points, double outer, double inner, double turn = -90) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        double a = (turn + 180.0 * i / points) * M_PI / 180;
        QPointF q = c + QPointF(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer);
        if (i == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    path.closeSubpath();
    return path;
}
// A line width of 0 fills without an outline. The pen must be switched off for that, since Qt
// draws a width of 0 as a hairline.
void Fill(QPainter& p, const QPainterPath& path, const QColor& c, double line = 1.4) {
    p.setPen(line > 0 ? QPen(LineColour(), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                      : QPen(Qt::NoPen));
    p.setBrush(c);
    p.drawPath(path);
}
void Sparkle(QPainter& p, QPointF c, double r, const QColor& colour) {
    Fill(p, Star(c, 4, r, r * 0.3), colour, 1.0);
}

void Figure(QPainter& p, const Character& c, PoseId pose, QPointF at) {
    p.save();
    // The figure is drawn around the origin, so moving the painter puts its anchor at the given
    // point; save and restore keep that shift from the drawing that follows.
    p.translate(at);
    DrawFigure(p, c.look, PoseOf(pose));
    p.restore();
}

// A single-colour copy of a pose, for afterimages.
void Afterimage(QPainter& p, const Character& c, PoseId pose, QPointF at, const QColor& tint) {
    QImage img(200, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // This painter has its own block because an image can have only one active painter; it
        // must be finished before the next one opens.
        QPainter q(&img);
        Figure(q, c, pose, {100, 110});
    }
    QPainter q(&img);
    // SourceIn keeps the alpha already in the image and replaces the colour, so the fill tints the
    // figure's shape and leaves the background transparent.
    q.setCompositionMode(QPainter::CompositionMode_SourceIn);
    q.fillRect(img.rect(), tint);
    // Ends painting before the image is read. The offset below undoes the (100, 110) used inside
    // it, so the figure's anchor lands on at.
    q.end();
    p.drawImage(at - QPointF(100, 110), img);
}

void SpeedLines(QPainter& p, const QColor& c, double x0, double x1,
                std::initializer_list<double> ys) {
    for (double y : ys) {
        QPainterPath line;
        // Staggers the left ends by 0, 8 or 16 pixels depending on y: lines at 34, 50, 66 and 82
        // shift by 8, 16, 0 and 8.
        line.moveTo(x0 + (int(y) % 3) * 8, y);
        line.lineTo(x1, y);
        p.setBrush(Qt::NoBrush);
        // A wide dark stroke under a narrower coloured one leaves a rim of 1.1 pixels on either
        // side.
        p.setPen(QPen(LineColour(), 5.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(line);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(line);
    }
}

void Orb(QPainter& p, QPointF c, double r, const QColor& aura) {
    QRadialGradient g(c, r);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.45, aura.lighter(130));
    g.setColorAt(1, aura);
    p.setPen(QPen(LineColour(), 1.4));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

void Thrown(QPainter& p, const Character& c, QPointF at) {
    switch (c.style) {
    case FightStyle::Ninja:
        Fill(p, Star(at, 4, 18, 5, -45), QColor(190, 198, 210));
        Fill(p, QPainterPath([&] {
                 QPainterPath h;
                 h.addEllipse(at, 3, 3);
                 return h;
             }()),
             QColor(60, 60, 70));
        break;
    case FightStyle::Blade: {
        QPainterPath moon;
        moon.addEllipse(at + QPointF(-6, 0), 16, 26);
        QPainterPath bite;
        bite.addEllipse(at + QPointF(-14, 0), 15, 26);
        // Cutting away an ellipse that sits 8 pixels further left leaves a crescent that bulges to
        // the right, about 9 pixels thick in the middle.
        Fill(p, moon.subtracted(bite), c.look.aura.lighter(120));
        break;
    }
    default:
        Orb(p, at, 12, c.look.aura);
        Sparkle(p, at + QPointF(14, -12), 7, Qt::white);
        break;
    }
}

// Follows the same style split as Thrown: three throwing stars, a curved blade wave, or the energy
// beam for the remaining styles. All coordinates derive from r, but the fixed offsets suit a
// rectangle of about 200 x 100.
void Beam(QPainter& p, const Character& c, QRectF r) {
    const QColor aura = c.look.aura;
    if (c.style == FightStyle::Ninja) {
        for (int i = 0; i < 3; ++i)
            Thrown(p, c, {r.left() + 40 + 60 * i, r.center().y() + (i % 2 ? 12 : -10)});
        return;
    }
    if (c.style == FightStyle::Blade) {
        QPainterPath wave;
        wave.moveTo(r.left() + 20, r.top() + 8);
        wave.quadTo(r.right() + 10, r.center().y(), r.left() + 20, r.bottom() - 8);
        wave.quadTo(r.right() - 50, r.center().y(), r.left() + 20, r.top() + 8);
        Fill(p, wave, aura.lighter(125));
        SpeedLines(p, Qt::white, r.left() + 2, r.left() + 70,
                   {r.center().y() - 14, r.center().y() + 2, r.center().y() + 16});
        return;
    }
    QPainterPath beam;
    double cy = r.center().y();
    beam.moveTo(r.left() + 4, cy - 6);
    beam.cubicTo(r.left() + 80, cy - 12, r.right() - 60, cy - 26, r.right() - 24, cy - 26);
    // Starts at the top of the rounded head and turns clockwise through the right side to the
    // bottom, where the lower edge runs back to the left. The bright core repeats the outline at a
    // smaller size.
    beam.arcTo(QRectF(r.right() - 50, cy - 26, 46, 52), 90, -180);
    beam.cubicTo(r.right() - 60, cy + 26, r.left() + 80, cy + 12, r.left() + 4, cy + 6);
    beam.closeSubpath();
    Fill(p, beam, aura);
    QPainterPath core;
    core.moveTo(r.left() + 10, cy - 2);
    core.cubicTo(r.left() + 80, cy - 5, r.right() - 60, cy - 13, r.right() - 26, cy - 13);
    core.arcTo(QRectF(r.right() - 40, cy - 13, 26, 26), 90, -180);
    core.cubicTo(r.right() - 60, cy + 13, r.left() + 80, cy + 5, r.left() + 10, cy + 2);
    core.closeSubpath();
    Fill(p, core, QColor(255, 255, 250), 0);
    for (double x : {r.left() + 60, r.left() + 110}) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(aura.lighter(140), 2.4));
        // The rings grow with distance to follow the widening beam: vertical radii 24 and 29 at 60
        // and 110 pixels.
        p.drawEllipse(QPointF(x, cy), 6, 18 + (x - r.left()) / 10);
    }
}

// Paints in call order, so what comes before Figure lies behind the fighter and what comes after
// lies in front. The effect cells use fixed coordinates and ignore feet. A new pattern needs a
// case here as well as a table entry, otherwise its cell stays empty.
void DrawCell(QPainter& p, const Character& c, const CellDef& d) {
    const QColor aura = c.look.aura;
    const QPointF feet(d.figX, d.ground);
    switch (d.pattern) {
    case kPatStand: Figure(p, c, PoseId::Stand, feet); break;
    case kPatStand2: Figure(p, c, PoseId::Stand2, feet); break;
    case kPatStep: Figure(p, c, PoseId::Step, feet); break;
    case kPatPunch: Figure(p, c, PoseId::Punch, feet); break;
    case kPatKick: Figure(p, c, PoseId::Kick, feet); break;
    case kPatCast:
        Figure(p, c, PoseId::Cast, feet);
        Sparkle(p, feet + QPointF(42, -52), 8, aura.lighter(130));
        break;
    case kPatHurt: Figure(p, c, PoseId::Hurt, feet); break;
    case kPatGuard: Figure(p, c, PoseId::Guard, feet); break;
    case kPatCheer:
        for (QPointF s : {QPointF(20, 40), QPointF(78, 22), QPointF(60, 70)})
            Sparkle(p, s, 9, QColor(255, 236, 120));
        Figure(p, c, PoseId::Cheer, feet);
        break;
    case kPatJump:
        for (double x : {30.0, 50.0, 70.0}) {
            QPainterPath trail;
            trail.moveTo(x, 190);
            // The outer trails stop at y 160 and the middle one reaches 140, forming a point below
            // the jumper.
            trail.lineTo(x, 140 + std::fabs(x - 50));
            p.setPen(QPen(aura, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(trail);
        }
        Figure(p, c, PoseId::Jump, feet);
        break;
    case kPatDash:
        SpeedLines(p, aura, 14, 112, {34, 50, 66, 82});
        Figure(p, c, PoseId::Dash, feet);
        break;
    case kPatHurt2: Figure(p, c, PoseId::Hurt2, feet); break;
    case kPatCrouch:
        Figure(p, c, PoseId::Crouch, feet);
        Sparkle(p, {82, 30}, 7, aura.lighter(120));
        break;
    case kPatDown:
        Figure(p, c, PoseId::Down, feet);
        for (QPointF s : {QPointF(150, 88), QPointF(44, 90)}) {
            QPainterPath puff;
            puff.addEllipse(s, 10, 6);
            puff.addEllipse(s + QPointF(8, -4), 7, 5);
            Fill(p, puff.simplified(), QColor(214, 204, 184), 1.0);
        }
        break;
    case kPatSwing: {
        QPainterPath arc;
        arc.moveTo(60, 8);
        arc.quadTo(112, 36, 70, 92);
        arc.quadTo(92, 40, 60, 8);
        Fill(p, arc, aura.lighter(130), 1.0);
        Figure(p, c, PoseId::Swing, feet);
        break;
    }
    case kPatVictory: Figure(p, c, PoseId::Victory, feet); break;
    case kPatSpecial:
        Fill(p, Star({150, 48}, 12, 46, 20), aura);
        Fill(p, Star({150, 48}, 8, 24, 10), QColor(255, 255, 240), 0);
        Figure(p, c, PoseId::Thrust, feet);
        break;
    case kPatBeam: Beam(p, c, QRectF(0, 0, 200, 100)); break;
    case kPatSpark:
        Fill(p, Star({50, 50}, 8, 40, 16, -80), aura.lighter(110));
        Fill(p, Star({50, 50}, 8, 22, 9, -60), QColor(255, 250, 200), 1.0);
        break;
    case kPatOrb:
        Orb(p, {50, 50}, 27, aura);
        for (QPointF s : {QPointF(18, 22), QPointF(84, 76), QPointF(82, 20)})
            Sparkle(p, s, 7, Qt::white);
        break;
    case kPatDizzy:
        for (int i = 0; i < 3; ++i) {
            // Three stars 120 degrees apart on a flattened ellipse, which reads as a ring seen
            // from the side.
            double a = (i * 120 + 20) * M_PI / 180;
            Fill(p, Star({50 + 30 * std::cos(a), 50 + 10 * std::sin(a)}, 5, 9, 4),
                 QColor(255, 226, 80), 1.0);
        }
        break;
    case kPatDust:
        for (QPointF s : {QPointF(30, 66), QPointF(52, 58), QPointF(72, 68), QPointF(50, 76)}) {
            QPainterPath puff;
            puff.addEllipse(s, 14, 10);
            Fill(p, puff, QColor(220, 212, 196), 1.2);
        }
        break;
    case kPatFinisher:
        Fill(p, Star({100, 112}, 16, 92, 56, -90), aura);
        Fill(p, Star({100, 112}, 16, 62, 38, -80), aura.lighter(140), 0);
        for (QPointF s : {QPointF(30, 40), QPointF(170, 56), QPointF(160, 150), QPointF(40, 160)})
            Sparkle(p, s, 10, Qt::white);
        Figure(p, c, PoseId::Power, feet);
        break;
    case kPatRush:
        // The copies stand at 70 and 110 and the figure at 150, so they are evenly spaced; the
        // further one is lighter. The figure is drawn last, to cover them.
        Afterimage(p, c, PoseId::Punch, {70, 97}, aura.lighter(150));
        Afterimage(p, c, PoseId::Punch, {110, 97}, aura.lighter(120));
        Figure(p, c, PoseId::Punch, feet);
        break;
    case kPatThrown: Thrown(p, c, {50, 50}); break;
    }
}

} // namespace

std::vector<int> PatternCodes() {
    // Fills the unused patterns with the standing cell, so any index in the list shows a figure.
    // Pattern numbers must lie in 1..100 because they index the list after subtracting 1.
    std::vector<int> codes(100, CodeOf(Def(kPatStand)));
    for (const CellDef& d : kCells) codes[size_t(d.pattern - 1)] = CodeOf(d);
    return codes;
}

CellArgs PlaceFigure(int pattern, int figureX, int groundY) {
    const CellDef& d = Def(pattern);
    int w = Width(d.kind), h = Height(d.kind);
    // Works back from the anchor to the cell's top left corner. For the dash with figureX 100 and
    // groundY 217 that is 100 - 150 = -50 and 217 - 97 = 120; the correction below then gives x =
    // 50, y = 120.
    int left = figureX - int(d.figX), top = groundY - int(d.ground);
    // chrput moves wide cells 100 to the left and tall cells 100 up: hand it the corner
    // that lands the cell where it belongs.
    int x = left + (w == 200 ? 100 : 0), y = top + (h == 200 ? 100 : 0);
    return {x, y, w, h};
}

CellArgs PlaceEffect(int pattern, int cx, int cy) {
    const CellDef& d = Def(pattern);
    int w = Width(d.kind), h = Height(d.kind);
    // Centres the whole cell and ignores the anchor in the table. A beam at (160, 120) has its
    // corner at (60, 70) and is passed as x = 160, y = 70.
    int left = cx - w / 2, top = cy - h / 2;
    return {left + (w == 200 ? 100 : 0), top + (h == 200 ? 100 : 0), w, h};
}

SheetImages DrawSheet(const Character& c) {
    SheetImages s{QImage(1000, 1000, QImage::Format_RGB32),
                  QImage(1000, 1000, QImage::Format_RGB32)};
    // Black sprite and white mask together mean nothing to draw, so cells that stay unused are
    // transparent.
    s.sprite.fill(Qt::black);
    s.mask.fill(Qt::white);
    QPainter sp(&s.sprite), mp(&s.mask);
    for (const CellDef& d : kCells) {
        // A separate image per cell clips strokes that run over the edge, which would otherwise
        // show up in the neighbouring cell. The painter's block ends before SplitSprite reads the
        // image.
        QImage cell(Width(d.kind), Height(d.kind), QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::transparent);
        {
            QPainter p(&cell);
            p.setRenderHint(QPainter::Antialiasing, true);
            DrawCell(p, c, d);
        }
        SpritePair pair = SplitSprite(cell);
        // Cell 32 lands at (200, 300). Larger shapes extend right and down from there.
        QPoint at(100 * (d.cell % 10), 100 * (d.cell / 10));
        sp.drawImage(at, pair.sprite);
        mp.drawImage(at, pair.mask);
    }
    return s;
}

void WriteSpriteSheet(DemoWriter& out, const Character& c, const std::string& folder) {
    SheetImages s = DrawSheet(c);
    std::string base = folder + "/CH" + ZeroPad(c.no, 2);
    // Both files share the base name and the M marks the mask: fighter 7 gives CH07.BMP and
    // CH07M.BMP.
    out.Bytes(base + ".BMP", EncodeBmp8(s.sprite));
    out.Bytes(base + "M.BMP", EncodeBmp1(s.mask));
}
