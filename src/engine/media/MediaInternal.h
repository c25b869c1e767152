// Private plumbing of the media layer: what the per-engine media systems share with the
// components (the screen size, the render backend, the texture cache).
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Engine;
class RenderBackend;
class Texture;
struct Sprite;

namespace media {

// Screen pixels: the device's screen size, or the render backend's output when the device
// reports none.
Vec2 screenSize(Engine& engine);

// The backend set on the engine's MediaSystems; nullptr when none is.
RenderBackend* renderBackend(const Engine& engine);

}  // namespace media
}  // namespace engine
