/*
 * Draws text for the pictures and writes finished images. OutlinedText turns a string into a path
 * at a computed baseline and paints it in up to two passes; the two Write functions encode an
 * image to BMP bytes and pass them to the DemoWriter. Qt needs a QGuiApplication before fonts are
 * used.
 */
#include "tools/mkdemo/Paint.h"
#include "tools/mkdemo/BmpFile.h"
#include "tools/mkdemo/DemoWriter.h"
#include <QFontDatabase>
#include <QFontMetricsF>
#include <cstdio>

QFont PictureFont(double pixelSize, bool bold) {
    // Initialised on the first call only, so a missing font is reported once and drawing goes on
    // with the substitute that Qt picks.
    static const bool present = [] {
        bool ok = QFontDatabase::families().contains("IPAGothic");
        if (!ok)
            std::fprintf(
                stderr,
                "keyduel-mkdemo: the font IPAGothic is missing; texts in pictures will differ\n");
        return ok;
    }();
    (void)present;
    QFont f("IPAGothic");
    f.setPixelSize(int(pixelSize));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void OutlinedText(QPainter& p, const QRectF& box, int align, const QString& text, const QFont& font,
                  const QColor& fill, const QColor& outline, double outlineWidth) {
    QFontMetricsF fm(font);
    double w = fm.horizontalAdvance(text);
    double x = box.left();
    if (align & Qt::AlignHCenter)
        x = box.center().x() - w / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - w;
    double y = box.top() + fm.ascent();
    // y is the baseline, not the middle: with ascent 20, descent 4 and a centre of 50 it becomes
    // 58, and the text spans 38 to 62.
    if (align & Qt::AlignVCenter)
        y = box.center().y() + (fm.ascent() - fm.descent()) / 2;
    else if (align & Qt::AlignBottom)
        y = box.bottom() - fm.descent();
    QPainterPath path;
    path.addText(QPointF(x, y), font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The pen straddles the path and an opaque fill painted afterwards covers the inner half, so a
    // width of 4 shows about 2 outside the letters.
    if (outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QImage Canvas(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

void WritePicture(DemoWriter& out, const std::string& rel, const QImage& image) {
    out.Bytes(rel, EncodeBmp8(image));
}

void WriteMaskedPicture(DemoWriter& out, const std::string& rel, const QImage& argb) {
    SpritePair pair = SplitSprite(argb);
    out.Bytes(rel, EncodeBmp8(pair.sprite));
    // Drops the last four characters without looking at them, so rel must end in a dot and three
    // letters.
    std::string maskName = rel.substr(0, rel.size() - 4) + "M.BMP";
    out.Bytes(maskName, EncodeBmp1(pair.mask));
}
