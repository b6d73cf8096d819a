/*
 * Paints the fighters into pictures and hands two finished sheets to WritePicture. The sheet
 * functions walk a fixed grid of slots, take each corner from CardCorner or FaceCorner, and fill
 * the slots past the end of the roster with a question mark tile. Cards get their figure from
 * DrawBust, while icons draw the head alone. The helpers save and restore the painter, so a clip
 * or transform set for one slot does not reach the next.
 */
#include "tools/mkdemo/Portraits.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Paint.h"
#include <QLinearGradient>

void DrawStanding(QPainter& p, const Character& c, QPointF feet, double scale, PoseId pose,
                  bool mirrored) {
    p.save();
    p.translate(feet);
    // The move to the feet comes before the scaling, so the feet stay put at every size. Mirrored
    // at scale 2, the figure point (10, -20) lands 20 left of the feet and 40 above them.
    p.scale(mirrored ? -scale : scale, scale);
    DrawFigure(p, c.look, PoseOf(pose));
    p.restore();
}

void DrawBust(QPainter& p, const Character& c, const QRectF& frame, Face face, PoseId pose) {
    // The frame's width spans 56 figure units: a card's frame is 152 wide, which gives a scale of
    // about 2.7.
    const double s = frame.width() / 56.0;
    Pose q = PoseOf(pose);
    q.face = face;
    p.save();
    // The clip must be set while the coordinates are still the caller's; after the translate and
    // scale below, the same rectangle would cover another area.
    p.setClipRect(frame);
    // Feet below the frame, so that the head and the body down to the hips show.
    p.translate(frame.center().x() - 2 * s, frame.bottom() + 12 * s * c.look.height);
    p.scale(s, s);
    DrawFigure(p, c.look, q);
    p.restore();
}

namespace {

void Card(QPainter& p, const Character& c, QPoint at) {
    QRectF r(at.x(), at.y(), 160, 220);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, c.look.aura.lighter(150));
    g.setColorAt(1, Mix(c.look.main, c.look.aura, 0.5));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    // Soft diagonal stripes behind the figure.
    p.setPen(QPen(QColor(255, 255, 255, 50), 10));
    for (double x = -220; x < 160; x += 28)
        p.drawLine(QPointF(r.left() + x, r.bottom()), QPointF(r.left() + x + 220, r.top()));
    // Comes before the name plate, which is painted over the lower part of the body.
    DrawBust(p, c, r.adjusted(4, 6, -4, 0), Face::Normal);
    QRectF plate(r.left() + 6, r.bottom() - 34, 148, 28);
    p.setPen(QPen(QColor(30, 24, 40), 2));
    p.setBrush(QColor(30, 24, 40, 200));
    p.drawRoundedRect(plate, 6, 6);
    double size = Len(c.name) > 5 ? 15 : 18;
    OutlinedText(p, plate, Qt::AlignCenter, QString::fromStdString(c.name), PictureFont(size, true),
                 Qt::white, c.look.aura.darker(150), 3);
    OutlinedText(p, QRectF(r.left() + 8, r.top() + 6, 60, 16), Qt::AlignLeft,
                 QString("No.%1").arg(c.no, 2, 10, QChar('0')), PictureFont(12, true), Qt::white,
                 QColor(30, 24, 40), 3);
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
    p.restore();
}

void Unknown(QPainter& p, QRectF r, double size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(90, 90, 110), 2));
    p.setBrush(QColor(50, 50, 66));
    p.drawRect(r.adjusted(1, 1, -1, -1));
    OutlinedText(p, r, Qt::AlignCenter, "？", PictureFont(size, true), QColor(150, 150, 170),
                 QColor(30, 30, 40), 3);
    p.restore();
}

void FaceIcon(QPainter& p, const Character& c, QPoint at) {
    QRectF r(at.x(), at.y(), 48, 48);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Flat colours: smooth gradients would band in the shared palette.
    p.fillRect(r, c.look.aura.lighter(140));
    p.fillRect(QRectF(r.left(), r.top() + 34, 48, 14), c.look.aura);
    p.setClipRect(r);
    p.translate(r.center() + QPointF(-1, 5));
    p.scale(1.02, 1.02);
    DrawHead(p, c.look, Face::Normal);
    p.restore();
}

} // namespace

QImage CardSheet() {
    QImage img = Canvas(960, 1760);
    QPainter p(&img);
    // Six columns of 160 and eight rows of 220 fill the 960 x 1760 canvas exactly, hence 48 slots.
    for (int n = 0; n < 48; ++n) {
        QPoint at = CardCorner(n);
        if (n < int(Roster().size()))
            Card(p, Roster()[size_t(n)], at);
        else
            Unknown(p, QRectF(at, QSizeF(160, 220)), 80);
    }
    return img;
}

QImage FaceSheet() {
    QImage img = Canvas(800, 720, QColor(24, 28, 48));
    QPainter p(&img);
    // Ten to a row, 64 icons take seven rows and end at y = 80 + 7 * 48 = 416.
    for (int n = 0; n < 64; ++n) {
        QPoint at = FaceCorner(n);
        if (n < int(Roster().size()))
            FaceIcon(p, Roster()[size_t(n)], at);
        else
            Unknown(p, QRectF(at, QSizeF(48, 48)), 26);
    }
    return img;
}

void WritePortraits(DemoWriter& out, const std::string& folder) {
    WritePicture(out, folder + "/SELCHR.BMP", CardSheet());
    WritePicture(out, folder + "/CARD.BMP", FaceSheet());
}
