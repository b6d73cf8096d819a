/*
 * Turns a pose number into the joint angles, body offset and facial expression that a figure is
 * drawn with. Each call starts from a default Pose, the fighting stance, and the chosen case
 * overwrites some of its fields. Nothing is kept between calls, so a caller may alter the result,
 * as DrawBust does with the face.
 */
#include "tools/mkdemo/Poses.h"

// A field that a case leaves out keeps the stance's value, not zero, so a change to the defaults
// of Pose also shifts the poses that do not set that field. With no default label, an id without a
// case comes back as the plain stance.
Pose PoseOf(PoseId id) {
    Pose q; // fighting stance: fists up, feet apart
    switch (id) {
    case PoseId::Stand: break;
    // Lean, leg angles and face stay those of Stand; only the height, arms and knees differ.
    case PoseId::Stand2:
        q.y = 1.5, q.frontArm = 36, q.frontElbow = 88, q.backArm = 20, q.backElbow = 96,
        q.frontKnee = 10, q.backKnee = 10;
        break;
    case PoseId::Step:
        q.x = 4, q.lean = 10, q.frontLeg = 30, q.frontKnee = 22, q.backLeg = -24, q.backKnee = 12;
        q.frontArm = 40, q.frontElbow = 80, q.face = Face::Focus;
        break;
    case PoseId::Punch:
        q.x = 6, q.lean = 12, q.frontArm = 88, q.frontElbow = 0, q.backArm = -12, q.backElbow = 110;
        q.frontLeg = 26, q.frontKnee = 10, q.backLeg = -26, q.backKnee = 0, q.face = Face::Shout;
        break;
    case PoseId::Kick:
        q.y = -2, q.lean = -14, q.frontLeg = 96, q.frontKnee = 0, q.backLeg = -6, q.backKnee = 4;
        q.frontArm = 40, q.frontElbow = 90, q.backArm = -40, q.backElbow = 60, q.face = Face::Shout;
        break;
    // The knees are not set here and keep the bend of the stance, although both leg angles change.
    case PoseId::Cast:
        q.lean = 6, q.frontArm = 82, q.frontElbow = 8, q.backArm = 70, q.backElbow = 20,
        q.face = Face::Focus;
        q.frontLeg = 20, q.backLeg = -20;
        break;
    // Thrown backwards: x, lean and head are all negative. Hurt2 also has a negative x, but
    // doubles over with a lean of 34 and the head at 10.
    case PoseId::Hurt:
        q.x = -4, q.lean = -16, q.head = -10, q.frontArm = -30, q.frontElbow = 40, q.backArm = -55,
        q.backElbow = 30;
        q.frontLeg = 18, q.frontKnee = 12, q.backLeg = -20, q.backKnee = 12, q.face = Face::Hurt;
        break;
    case PoseId::Guard:
        q.lean = 2, q.frontArm = 62, q.frontElbow = 120, q.backArm = 52, q.backElbow = 128,
        q.face = Face::Focus;
        break;
    // The limbs mirror each other, so the elbow changes sign with its arm: 132 with 18 in front,
    // -132 with -18 behind.
    case PoseId::Cheer:
        q.y = -6, q.lean = -4, q.head = -8, q.frontArm = 132, q.frontElbow = 18, q.backArm = -132,
        q.backElbow = -18;
        q.frontLeg = 10, q.frontKnee = 0, q.backLeg = -10, q.backKnee = 0, q.face = Face::Happy;
        break;
    // The height of the leap is part of the pose, as a y of -58.
    case PoseId::Jump:
        q.y = -58, q.lean = 4, q.head = -10, q.frontArm = 140, q.frontElbow = 14, q.backArm = 20,
        q.backElbow = 70;
        q.frontLeg = 62, q.frontKnee = 96, q.backLeg = 18, q.backKnee = 100, q.face = Face::Shout;
        break;
    case PoseId::Dash:
        q.x = 2, q.y = 3, q.lean = 32, q.frontArm = -40, q.frontElbow = 30, q.backArm = -62,
        q.backElbow = 20;
        q.frontLeg = 62, q.frontKnee = 62, q.backLeg = -48, q.backKnee = 24, q.face = Face::Focus;
        break;
    case PoseId::Hurt2:
        q.x = -6, q.y = 2, q.lean = 34, q.head = 10, q.frontArm = 18, q.frontElbow = 100,
        q.backArm = 8, q.backElbow = 100;
        q.frontLeg = 12, q.frontKnee = 24, q.backLeg = -18, q.backKnee = 14, q.face = Face::Hurt;
        break;
    case PoseId::Crouch:
        q.y = 9, q.lean = 22, q.frontArm = -20, q.frontElbow = 70, q.backArm = -35,
        q.backElbow = 60;
        q.frontLeg = 72, q.frontKnee = 118, q.backLeg = -24, q.backKnee = 96, q.face = Face::Focus;
        break;
    // Lies down by spin, the turn of -88 that no other case sets. Lean is written out as 0 because
    // leaving it out would keep the stance's value.
    case PoseId::Down:
        q.y = 19, q.spin = -88, q.lean = 0, q.frontArm = 128, q.frontElbow = 20, q.backArm = 150,
        q.backElbow = 10;
        q.frontLeg = 14, q.frontKnee = 16, q.backLeg = -8, q.backKnee = 20, q.face = Face::Knocked;
        break;
    case PoseId::Swing:
        q.x = 6, q.lean = 14, q.frontArm = 72, q.frontElbow = -8, q.backArm = -22, q.backElbow = 60;
        q.frontLeg = 32, q.frontKnee = 16, q.backLeg = -30, q.backKnee = 0, q.face = Face::Shout;
        break;
    case PoseId::Victory:
        q.lean = -2, q.frontArm = 128, q.frontElbow = 30, q.backArm = -20, q.backElbow = -60;
        q.frontLeg = 8, q.frontKnee = 0, q.backLeg = -10, q.backKnee = 0, q.face = Face::Happy;
        break;
    case PoseId::Thrust:
        q.x = 4, q.lean = 14, q.frontArm = 92, q.frontElbow = 0, q.backArm = 84, q.backElbow = 4;
        q.frontLeg = 30, q.frontKnee = 10, q.backLeg = -28, q.backKnee = 0, q.face = Face::Shout;
        break;
    case PoseId::Power:
        q.lean = -6, q.head = -6, q.frontArm = 118, q.frontElbow = 0, q.backArm = -118,
        q.backElbow = 0;
        q.frontLeg = 26, q.frontKnee = 4, q.backLeg = -26, q.backKnee = 4, q.face = Face::Shout;
        break;
    }
    return q;
}
