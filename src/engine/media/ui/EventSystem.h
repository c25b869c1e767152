// Routes the frame's raw pointer events to interface elements (the update step, before update):
// press, release and click to the handler under the press, begin-drag once the finger has
// travelled 10 px, then drag and end-drag to that same handler.
#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}

namespace engine::media {

class UiEventSystem : public EngineSystem {
public:
    static constexpr float kDragThreshold = 10.0f;  // screen pixels from the press position

    void beforeUpdate(Engine& engine) override;
    void sceneLoaded(Engine&, int) override;

    // The topmost live raycast target (Image or Text) under a screen point; nullptr if none.
    GameObject* elementAt(Engine& engine, Vec2 screen);
    // The object that takes an element's events: the first, walking up, with a live handler.
    static GameObject* handlerFor(GameObject* element);

private:
    struct Gesture {
        bool down = false;
        Vec2 pressPosition, position, lastEventPosition;
        bool moved = false;  // since the last drag check
        bool dragging = false;
        Ref<GameObject> handler;
    };
    Gesture gesture_;
    std::vector<Canvas*> canvases_;

    void press(Engine& engine, Vec2 at);
    void move(Vec2 at);
    void checkDrag(Engine& engine);
    void release(Engine& engine, Vec2 at, bool cancelled = false);  // cancelled: ends the press, no click
    void send(Engine& engine, GameObject* target, void (Component::*callback)(const PointerEvent&),
              const char* name);
    PointerEvent eventAt(Engine& engine, Vec2 at);
};

}  // namespace engine::media
