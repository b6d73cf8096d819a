// The poses of the fighters' sprite sheets, shared by every character.
#pragma once
#include "tools/mkdemo/Figure.h"

enum class PoseId {
    Stand,
    Stand2,
    Step,
    Punch,
    Kick,
    Cast,
    Hurt,
    Guard,
    Cheer,
    Jump,
    Dash,
    Hurt2,
    Crouch,
    Down,
    Swing,
    Victory,
    Thrust,
    Power
};

Pose PoseOf(PoseId id);
