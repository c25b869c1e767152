// Interface geometry shared by drawing, pointer routing and the layout components: where an
// element's rectangle lands on the screen, and the walk over a canvas in draw order.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/media/MediaInternal.h"

namespace engine {
class Canvas;
class Engine;
}  // namespace engine

namespace engine::media {

// An element's rectangle in its own space (origin at its pivot) and the map from that space to
// screen pixels.
struct ElementFrame {
    Affine2D toScreen;
    Rect local;
};

// Where an element sits in its parent's rectangle: its pivot point (parent space) and its own
// rectangle around the pivot.
struct Placement {
    Vec2 pivotAt;
    Rect local;
};
Placement place(const GameObject& object, const Rect& parentRect);

// The canvas itself: canvas units, origin bottom-left, scaled to the screen.
ElementFrame canvasFrame(const Canvas& canvas);
// A child laid out in its parent's frame by its RectTransform; an object without one fills
// its parent, offset by its local position.
ElementFrame childFrame(const GameObject& object, const ElementFrame& parent);
// The frame of any object, by walking up to its canvas; an object outside every canvas is laid
// out against the bare screen (scale 1).
ElementFrame frameOf(const GameObject& object);
// The point in the frame's own space; nullopt when the map is degenerate.
std::optional<Vec2> toLocal(const ElementFrame& frame, Vec2 screen);

// The live canvases in draw order: sortingOrder, then hierarchy order. `out` is reused.
void collectCanvases(Engine& engine, std::vector<Canvas*>& out);

// Visits the active objects of a canvas in draw order (parent, then children in sibling
// order), with their frames. A nested canvas is drawn as its own root, so it is skipped here.
template <class Visit>
void walkCanvas(GameObject& object, const ElementFrame& frame, Visit& visit) {
    visit(object, frame);
    for (GameObject* child : object.children()) {
        if (!child->activeSelf() || find<Canvas>(*child)) continue;
        walkCanvas(*child, childFrame(*child, frame), visit);
    }
}

}  // namespace engine::media
