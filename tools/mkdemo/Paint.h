// Small drawing helpers shared by the pictures: the one font every picture uses,
// outlined text, colour mixing, and the step from a drawn picture to a BMP file.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <string>

class DemoWriter;

// "IPAGothic" at a pixel size, so that text looks the same on every machine that has it.
QFont PictureFont(double pixelSize, bool bold = false);
// Text with a coloured outline, aligned inside `box` (Qt alignment flags).
void OutlinedText(QPainter& p, const QRectF& box, int align, const QString& text, const QFont& font,
                  const QColor& fill, const QColor& outline, double outlineWidth);
QColor Mix(const QColor& a, const QColor& b, double t);
QImage Canvas(int w, int h, const QColor& fill = Qt::black);
// A picture as an 8-bit BMP; a transparent one also gets its mask, named with "M"
// before ".BMP" (CG0101.BMP and CG0101M.BMP).
void WritePicture(DemoWriter& out, const std::string& rel, const QImage& image);
void WriteMaskedPicture(DemoWriter& out, const std::string& rel, const QImage& argb);
