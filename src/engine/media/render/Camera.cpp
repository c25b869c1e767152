// The orthographic camera: a view of 2 * orthographicSize world units high centred on its
// object, stretched over the screen. Depth passes through unchanged, so x and y never depend
// on it and the two conversions are inverses of each other.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/MediaInternal.h"
#include "engine/media/render/Renderers.h"

namespace engine {

namespace {
constexpr float kMinExtent = 1e-6f;  // keeps a zero size or screen from dividing by zero
}

Camera* Camera::main(Engine& engine) {
    return engine.firstLive<Camera>();
}

float Camera::pixelsPerUnit() const {
    const float height = media::screenSize(engine()).y;
    const float size = orthographicSize > kMinExtent ? orthographicSize : kMinExtent;
    const float ppu = height / (2.0f * size);
    return ppu > kMinExtent ? ppu : kMinExtent;
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    const Vec2 half = media::screenSize(engine()) * 0.5f;
    const Vec3 centre = gameObject().position();
    const float ppu = pixelsPerUnit();
    return {centre.x + (screen.x - half.x) / ppu, centre.y + (screen.y - half.y) / ppu, screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    const Vec2 half = media::screenSize(engine()) * 0.5f;
    const Vec3 centre = gameObject().position();
    const float ppu = pixelsPerUnit();
    return {(world.x - centre.x) * ppu + half.x, (world.y - centre.y) * ppu + half.y, world.z};
}

}  // namespace engine
