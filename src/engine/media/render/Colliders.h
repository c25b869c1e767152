// 2D colliders for pointer input on world objects, and the point query
// (docs/engine.md, Pointer input).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D : public Component {
public:
    Collider2D();
    Vec2 offset{0, 0};  // world units, in the object's local space
    virtual bool overlapPoint(Vec2 world) const = 0;
    uint64_t creationOrder() const { return creationOrder_; }  // breaks ties of the point query

private:
    uint64_t creationOrder_;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    bool overlapPoint(Vec2 world) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    bool overlapPoint(Vec2 world) const override;
};

// The one live collider under a world point: lowest z first, ties by creation order.
Collider2D* overlapPoint(Engine& engine, Vec2 world);

}  // namespace engine
