// Damage: where two successive draw lists differ on screen. A frame whose picture changes in a
// few small places (a flame, smoke, a glow over a still background) then needs only those
// places drawn again and shown, not the whole window. Knows draw lists and screen pixels only;
// a backend supplies the on-screen bounds of what it cannot know from the list (text runs).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/media/render/RenderBackend.h"

namespace engine {

// Whole screen pixels, origin bottom-left like the draw list's; empty when w or h <= 0.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    int64_t area() const { return empty() ? 0 : static_cast<int64_t>(w) * h; }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool contains(const PixelRect& o) const {
        return o.empty() || (x <= o.x && y <= o.y && o.x + o.w <= x + w && o.y + o.h <= y + h);
    }
    PixelRect intersection(const PixelRect& o) const;
    PixelRect united(const PixelRect& o) const;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The pixels a float rect touches (rounded outwards), grown by `pad` on every side.
PixelRect coveringPixels(const Rect& r, int pad = 0);

// What a command may touch on screen: its vertices' (or text rect's) bounds within its clip.
// Empty for a command that draws nothing.
Rect meshBounds(const DrawMesh& mesh);

class DamageList {
public:
    explicit DamageList(PixelRect screen) : screen_(screen) {}

    // Adds the places where `after` draws differently from `before`, both lists in draw order,
    // each with the on-screen bounds of its commands as the backend draws them: changed, added
    // or removed commands count with their bounds in either frame; a mesh that keeps its
    // triangles and moves a few of them counts only those triangles.
    // `beforeAnchored` and `afterAnchored`, when given, say which commands the backend drew with
    // every texel where the whole sprite, uncut, would put it: one of those that stays in place
    // and is only cut differently counts only the strips between its old and new edges.
    void compare(const std::vector<DrawCommand>& before, const std::vector<Rect>& beforeBounds,
                 const std::vector<DrawCommand>& after, const std::vector<Rect>& afterBounds,
                 const std::vector<char>* beforeAnchored = nullptr,
                 const std::vector<char>* afterAnchored = nullptr);
    void add(const Rect& r);  // float screen pixels, grown by a pixel's rounding
    void add(const PixelRect& r);

    // The damage as a few rectangles, none overlapping another, that cover every place added
    // (and some pixels around them), within the screen; one rectangle, the whole screen, when
    // that is cheaper or nearly so.
    std::vector<PixelRect> rects() const;
    bool empty() const { return marks_.empty(); }
    // Makes `rects` (from rects()) hold all of `whole` inside one of them wherever any touches
    // it, joining what it touches: for what must not be drawn cut by a rectangle's edge. True
    // when `rects` changed.
    bool holdWhole(std::vector<PixelRect>& rects, const PixelRect& whole);
    bool nearlyAll(const std::vector<PixelRect>& rects) const;
    static void joinOverlaps(std::vector<PixelRect>& rects);

    // Coarser than a pixel, so that hundreds of small changes (particles) become a few rectangles.
    static constexpr int kTile = 32;
    static constexpr size_t kMaxRects = 12;

private:
    PixelRect screen_;
    std::vector<PixelRect> marks_;
};

}  // namespace engine
