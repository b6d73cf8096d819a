// Portraits: the card sheet SELCHR.BMP (a 160 x 220 card per character, six per row),
// the face sheet CARD.BMP (48 x 48 icons from y = 80, ten per row), and the bust
// drawing they share with the story and ending pictures.
#pragma once
#include "tools/mkdemo/Figure.h"
#include "tools/mkdemo/Poses.h"
#include <QImage>
#include <string>

class DemoWriter;

// The upper body of a character filling `frame` (its width sets the scale).
void DrawBust(QPainter& p, const Character& c, const QRectF& frame, Face face,
              PoseId pose = PoseId::Stand);
// A whole figure standing with its feet at `feet`, `scale` times the battle size.
void DrawStanding(QPainter& p, const Character& c, QPointF feet, double scale, PoseId pose,
                  bool mirrored = false);

QImage CardSheet();
QImage FaceSheet();
// Where the game finds a character's card and face.
inline QPoint CardCorner(int chr) {
    return {160 * (chr % 6), 220 * (chr / 6)};
}
inline QPoint FaceCorner(int chr) {
    return {48 * (chr % 10), 48 * (chr / 10) + 80};
}

void WritePortraits(DemoWriter& out, const std::string& folder);
