/*
 * Draws the logo and the title picture with QPainter and hands both to the DemoWriter. DrawLogo
 * serves twice: at full size on a canvas of its own, and shrunk into the title. The title is
 * painted from back to front (arena, shade, name, fighters, label), so the order of the calls
 * decides what covers what.
 */
#include "tools/mkdemo/TitleArt.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Paint.h"
#include "tools/mkdemo/Portraits.h"
#include "tools/mkdemo/Scenery.h"
#include <QLinearGradient>

void DrawLogo(QPainter& p, QPointF at, double scale) {
    const QString letters = "KEYDUEL";
    const QColor caps[] = {QColor(240, 84, 70),  QColor(250, 170, 40), QColor(250, 220, 70),
                           QColor(90, 200, 110), QColor(70, 170, 240), QColor(150, 110, 230),
                           QColor(240, 110, 180)};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(at);
    p.scale(scale, scale);
    for (int i = 0; i < 7; ++i) {
        // The stagger and the shadow use up the 72 rows: an odd key starts at 10, is 58 high and
        // has its shadow 4 lower, ending at 72. The last key ends at 4 + 300 + 46 = 350, within
        // the 356.
        QRectF key(4 + i * 50, 6 + (i % 2) * 4, 46, 58);
        p.setPen(Qt::NoPen);
        p.setBrush(caps[i].darker(160));
        p.drawRoundedRect(key.translated(0, 4), 9, 9);
        QLinearGradient g(key.topLeft(), key.bottomLeft());
        g.setColorAt(0, caps[i].lighter(130));
        g.setColorAt(1, caps[i]);
        p.setPen(QPen(QColor(40, 30, 50), 2));
        p.setBrush(g);
        p.drawRoundedRect(key, 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawRoundedRect(key.adjusted(6, 5, -6, -30), 5, 5);
        OutlinedText(p, key.adjusted(0, 2, 0, 0), Qt::AlignCenter, letters.mid(i, 1),
                     PictureFont(40, true), Qt::white, QColor(40, 30, 50), 4);
    }
    p.restore();
}

namespace {

QImage Logo() {
    QImage img = Canvas(356, 72);
    QPainter p(&img);
    DrawLogo(p, {0, 0});
    return img;
}

} // namespace

QImage TitlePicture(bool withName) {
    QImage img = Canvas(kClientW, kClientH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The arena fills the picture; the menu box of the title and the options box cover its
    // upper left corner, so the name stands to the right of them.
    p.save();
    // The arena is painted in units of 480 x 240, stretched by about 1.21 across and 1.72 down;
    // the restore below brings back window pixels for the rest.
    p.scale(kClientW / 480.0, kClientH / 240.0);
    DrawArena(p, TimeOfDay::Evening, "", 7);
    p.restore();
    QLinearGradient shade(0, 0, 0, 200);
    shade.setColorAt(0, QColor(20, 10, 40, 160));
    shade.setColorAt(1, QColor(20, 10, 40, 0));
    p.fillRect(QRectF(0, 0, kClientW, 200), shade);
    if (withName) {
        // left is 242 and width 332, so the logo shrinks to about 0.93 and ends near y = 97, above
        // the subtitle at 112.
        const double left = kBoxesRight + 10, width = kClientW - 8 - left;
        DrawLogo(p, {left, 30}, width / 356.0);
        OutlinedText(p, QRectF(left, 112, width, 30), Qt::AlignCenter, "タイピング対戦ゲーム",
                     PictureFont(22, true), Qt::white, QColor(200, 40, 60), 5);
    }
    // Fighters on the ring: the champion in the middle, the others around.
    const struct {
        int chr;
        double x, scale;
        PoseId pose;
        bool mirrored;
    } lineup[] = {{4, 60, 1.35, PoseId::Cast, false},   {2, 130, 1.4, PoseId::Cheer, false},
                  {1, 200, 1.5, PoseId::Stand, false},  {30, 292, 1.75, PoseId::Power, false},
                  {0, 384, 1.5, PoseId::Stand, true},   {7, 456, 1.45, PoseId::Guard, true},
                  {31, 526, 1.4, PoseId::Victory, true}};
    // chr indexes Roster() directly, so the roster must reach at least index 31. Where fighters
    // overlap, the later entry lies on top.
    for (const auto& f : lineup)
        DrawStanding(p, Roster()[size_t(f.chr)], {f.x, 400}, f.scale, f.pose, f.mirrored);
    OutlinedText(p, QRectF(0, 392, kClientW - 8, 20), Qt::AlignRight, "DEMO DATA",
                 PictureFont(11, true), Qt::white, QColor(40, 30, 60), 3);
    return img;
}

void WriteTitleArt(DemoWriter& out, const std::string& folder) {
    WritePicture(out, "CG/LOGO.BMP", Logo());
    WritePicture(out, folder + "/TITLE.BMP", TitlePicture());
}
