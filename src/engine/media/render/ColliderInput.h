// Pointer messages to world colliders (the input step): press to the collider under the pointer
// as it goes down, drag on every later frame it is held, release to the collider that got the
// press. Every live component on that collider's object is told.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine::media {

class ColliderInputSystem : public EngineSystem {
public:
    void afterInputSampled(Engine& engine) override;
    void sceneLoaded(Engine&, int) override { pressed_ = nullptr; }

private:
    Ref<GameObject> pressed_;
    Vec2 pressPosition_, lastPosition_;
    bool held_ = false;

    void send(Engine& engine, void (Component::*callback)(const PointerEvent&), const char* name, Vec2 at);
};

}  // namespace engine::media
