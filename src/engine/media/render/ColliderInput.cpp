// Collider pointer messages, from the frame's raw events so a tap inside one frame still
// presses and releases.
#include "engine/media/render/ColliderInput.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"

namespace engine::media {

namespace {
// Tested twice in send(): once while the receivers are gathered and again just before each call,
// since an earlier receiver's handler may have ended a later one.
bool receives(Component& c) {
    return c.isLive() && !c.internal().destroyed;
}
}  // namespace

void ColliderInputSystem::afterInputSampled(Engine& engine) {
    bool wentDown = false;
    for (const PointerInput& e : engine.input().frameEvents()) {
        if (e.kind == PointerInput::Kind::Down) {
            wentDown = true;
            held_ = true;
            pressPosition_ = lastPosition_ = e.position;
            Camera* camera = Camera::main(engine);
            Collider2D* hit =
                camera ? overlapPoint(engine, camera->screenToWorld({e.position.x, e.position.y, 0}).xy())
                       : nullptr;
            // A press that hits nothing leaves pressed_ null, so send() returns early for its
            // drags and release, while held_ still pairs the press with its Up.
            pressed_ = hit ? &hit->gameObject() : nullptr;
            send(engine, &Component::onPointerDown, "onPointerDown", e.position);
        } else if (e.kind == PointerInput::Kind::Up && held_) {
            held_ = false;
            send(engine, &Component::onPointerUp, "onPointerUp", e.position);
            pressed_ = nullptr;
        }
    }
    // One drag per frame at the final pointer position, sent even when it has not moved; a frame
    // with a Down sends none.
    if (held_ && !wentDown) send(engine, &Component::onDrag, "onDrag", engine.input().pointerPosition());
}

void ColliderInputSystem::send(Engine& engine, void (Component::*callback)(const PointerEvent&),
                               const char* name, Vec2 at) {
    GameObject* target = pressed_.get();
    if (!target) return;
    PointerEvent e;
    e.position = at;
    e.pressPosition = pressPosition_;
    // Measured from the last position sent, so it must be read before lastPosition_ changes: a
    // press at x = 10, then a drag at 14, gives 4.
    e.delta = at - lastPosition_;
    lastPosition_ = at;
    if (Camera* camera = Camera::main(engine)) e.worldPosition = camera->screenToWorld({at.x, at.y, 0});
    e.pressTarget = target;
    // Refs are collected first because a handler may add or remove components, which would upset a
    // direct walk over components().
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->components())
        if (receives(*c)) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (c && receives(*c)) engine.guarded(*c, name, [&] { (c->*callback)(e); });
    }
}

}  // namespace engine::media
