// What the engine hands a renderer each frame: textured triangle meshes in screen pixels and
// text runs, in draw order. The SDL backend draws them with SDL_RenderGeometry; tests record
// them. Nothing here knows SDL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vec2 position;  // screen pixels, origin bottom-left, y up
    Color color;    // multiplies the texture
    Vec2 uv;        // 0..1 over the sprite, v = 0 at the sprite's top edge
    friend bool operator==(const Vertex&, const Vertex&) = default;
};

struct DrawMesh {
    std::string sprite;  // sprite asset name; empty draws untextured triangles
    Vec2 rasterSize;     // pixels the sprite covers on screen (SVGs are rasterised at this size)
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // triangles
    std::optional<Rect> clip;  // screen-space scissor, bottom-left origin
    bool additive = false;     // blend mode for glows and sparks
    // Soft particles of one emitter, blended over each other: a renderer may blend them at a
    // lower resolution and scale the result up (they hold no detail finer than a few pixels).
    bool cloud = false;
    friend bool operator==(const DrawMesh&, const DrawMesh&) = default;
};

enum class TextAlign { Left, Center, Right };

struct DrawText {
    std::string text;
    Rect rect;            // screen pixels, bottom-left origin
    float fontSize = 24;  // pixels
    Color color;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    std::optional<Rect> clip;
    friend bool operator==(const DrawText&, const DrawText&) = default;
};

struct DrawCommand {
    enum class Kind { Mesh, Text } kind = Kind::Mesh;
    DrawMesh mesh;
    DrawText text;
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual Vec2 outputSize() const = 0;  // pixels
    virtual void draw(const std::vector<DrawCommand>& commands, Color clearColor) = 0;
    // Pixel data of a sprite, for textures read from code: RGBA8 rows, top row first.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    virtual std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) = 0;
    // Commands that will be drawn soon (a panel that comes up later): a renderer may get their
    // textures ready off the main thread meanwhile, so the frame that first draws them only
    // draws. Nothing is drawn now; a renderer that keeps nothing ahead ignores them.
    virtual void prepare(const std::vector<DrawCommand>& commands) { (void)commands; }
};

// A renderer that keeps the last frame it drew and can write it out: what a screenshot needs.
class PictureBackend : public RenderBackend {
public:
    virtual bool savePng(const std::filesystem::path& file) = 0;  // false (logged) when it cannot
};

}  // namespace engine
