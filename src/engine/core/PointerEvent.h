// What a pointer callback is told.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEvent {
    Vec2 position;       // screen pixels, origin bottom-left, y up
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // movement since the previous event of this gesture
    Vec3 worldPosition;  // the position through the main camera, depth 0
    GameObject* pressTarget = nullptr;
};

}  // namespace engine
