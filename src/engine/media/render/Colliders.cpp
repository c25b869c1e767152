// Box and circle colliders in their object's local space, and the point query that picks the
// one collider a pointer touches.
#include <atomic>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/render/Colliders.h"

namespace engine {

namespace {
std::atomic<uint64_t> nextCreationOrder{1};

// The world point in the collider's local space, relative to its offset; nullopt when the
// object's scale is degenerate (a zero scale has no inside).
std::optional<Vec2> localPoint(const Collider2D& collider, Vec2 world) {
    const Affine2D toWorld = collider.gameObject().localToWorld();
    const float det = toWorld.a * toWorld.d - toWorld.b * toWorld.c;
    if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
    return toWorld.inverse().apply(world) - collider.offset;
}
}  // namespace

Collider2D::Collider2D() : creationOrder_(nextCreationOrder.fetch_add(1)) {}

bool BoxCollider2D::overlapPoint(Vec2 world) const {
    const auto p = localPoint(*this, world);
    if (!p) return false;
    return std::fabs(p->x) <= std::fabs(size.x) * 0.5f && std::fabs(p->y) <= std::fabs(size.y) * 0.5f;
}

bool CircleCollider2D::overlapPoint(Vec2 world) const {
    const auto p = localPoint(*this, world);
    if (!p) return false;
    return p->x * p->x + p->y * p->y <= radius * radius;
}

Collider2D* overlapPoint(Engine& engine, Vec2 world) {
    Collider2D* best = nullptr;
    float bestZ = 0;
    std::vector<Collider2D*> live;
    engine.liveOf(live);
    for (Collider2D* c : live) {
        if (!c->overlapPoint(world)) continue;
        const float z = c->gameObject().position().z;
        if (!best || z < bestZ || (z == bestZ && c->creationOrder() < best->creationOrder())) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

}  // namespace engine
