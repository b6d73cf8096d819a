// The fighters' common drawing: a small, round-headed figure with a dark outline and
// flat colours, built from a skeleton so that one description draws every pose. The
// figure faces right; its origin is the ground under its body, y grows downwards, and
// at scale 1 it is about 90 pixels tall.
#pragma once
#include "tools/mkdemo/Roster.h"
#include <QPainter>

enum class Face { Normal, Shout, Hurt, Knocked, Happy, Focus };

// Joint angles in degrees. Arms and legs: 0 hangs straight down, 90 points forward,
// 180 straight up; the elbow bend turns the forearm further the same way, the knee bend
// turns the shin back.
struct Pose {
    double x = 0, y = 0; // hip offset; negative y lifts the figure
    double lean = 3;     // torso tilt, forward positive
    double head = 0;     // extra head tilt
    double frontArm = 30, frontElbow = 95, backArm = 15, backElbow = 100;
    double frontLeg = 12, frontKnee = 5, backLeg = -14, backKnee = 5;
    double spin = 0; // the whole figure turned around its hip (lying down)
    Face face = Face::Normal;
};

void DrawFigure(QPainter& p, const Look& look, const Pose& pose);
// The head alone (for face icons), centred on the origin.
void DrawHead(QPainter& p, const Look& look, Face face);
// The colour used for outlines.
QColor LineColour();
