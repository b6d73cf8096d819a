// Backgrounds: the battle fields (480 x 240, the fighters' feet on y = 217), the shared
// arena, and the same scenes at other sizes for the story and ending pictures.
#pragma once
#include "tools/mkdemo/Roster.h"
#include <QImage>
#include <QPainter>

class DemoWriter;

// Where the battle prints its stage or course label on the field ("- HOMETOWN COURSE -",
// centred at x 240, top 100, size 12), with a margin: no background paints words there.
inline const QRectF kStageLabelArea(156, 96, 168, 26);
// Words painted on a background, centred in box in the painter's font; throws
// std::logic_error when the box reaches into the stage label's area.
void Words(QPainter& p, const QRectF& box, const QString& text, const QColor& colour);
// Draws the scene into `p` over a 480 x 240 field (scale the painter for other sizes).
void DrawScene(QPainter& p, Scene scene, TimeOfDay time, uint64_t seed);
// The tournament arena, with `banner` written on its hanging banner.
void DrawArena(QPainter& p, TimeOfDay time, const QString& banner, uint64_t seed);
// A scene as a picture of the given size.
QImage ScenePicture(Scene scene, TimeOfDay time, uint64_t seed, int w = 480, int h = 240);
QImage ArenaPicture(TimeOfDay time, const QString& banner, uint64_t seed, int w = 480, int h = 240);

// The battle background of a character (its [背景] file).
std::string BackgroundName(const Character& c);
void WriteBackgrounds(DemoWriter& out, const std::string& folder);
