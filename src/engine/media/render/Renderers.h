// World-space drawing: the orthographic camera, sprite renderers, sprite masks and textures
// whose pixels code can read.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/render/RenderBackend.h"

namespace engine {

// Orthographic camera; its object's position is the view centre. Screen space is pixels with
// the origin bottom-left. Depth 0 is the camera's plane; x and y do not depend on depth.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;  // half the view height, world units
    Color background{0.08f, 0.06f, 0.06f, 1};

    static Camera* main(Engine& engine);    // the first live camera, or nullptr
    Vec3 screenToWorld(Vec3 screen) const;  // screen (x, y px, depth z) -> world (z = depth)
    Vec3 worldToScreen(Vec3 world) const;   // world -> screen (x, y px, z = world depth)
    float pixelsPerUnit() const;            // screen pixels per world unit
};

enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Component {
public:
    const Sprite& sprite() const { return sprite_; }
    void setSprite(const Sprite& s) { sprite_ = s; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;  // higher draws later (on top)
    MaskInteraction maskInteraction = MaskInteraction::None;
    bool additive = false;
    // Drawn grown about its centre, as far as needed, to cover the camera's whole view: a
    // background that fills a window of any shape.
    bool coverView = false;
    Vec2 pivot{0.5f, 0.5f};  // 0..1 within the sprite
    // World size drawn: the sprite's pixel size / pixelsPerUnit, times the object's scale.
    Vec2 worldSize() const;

private:
    Sprite sprite_;
    Color color_ = Color::white();
};

// Hides (or reveals) the parts of masked sprites it covers: an axis-aligned rectangle of
// `size` world units centred on its object (scaled by the object's scale).
class SpriteMask : public Component {
public:
    Vec2 size{1, 1};
    Rect worldRect() const;
};

// Pixels readable from code, bottom-left origin. Outside the texture: clamp or wrap.
class Texture {
public:
    enum class Wrap { Clamp, Repeat };
    Texture() = default;
    Texture(int width, int height, std::vector<Color> pixels);  // rows bottom first
    // From a renderer's RGBA8 pixels (rows top first); an empty texture when the data is short.
    static Texture fromPixels(const RenderBackend::Pixels& pixels);
    int width() const { return width_; }
    int height() const { return height_; }
    Wrap wrap = Wrap::Clamp;
    Color getPixel(int x, int y) const;
    Color getPixelBilinear(float u, float v) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Color> pixels_;
};

// The readable pixels of a sprite at its natural size, loaded once through the engine's render
// backend and cached; nullptr (after one warning) when there is no backend or the sprite does
// not load.
const Texture* spriteTexture(Engine& engine, const Sprite& sprite);

}  // namespace engine
