/*
 * Turns pointer events into movement: a press records the offset from the pointer's world point to
 * the object, and each drag adds it back, so the object does not jump to centre itself on the
 * pointer. Move subscribers run after the new position is set.
 */
#include "gadgets/Drag.h"

#include "engine/core/Engine.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"

namespace game {

// Walks the live list, so an action must not subscribe to or clear the list that is being fired.
void Drag::fire(const std::vector<Action>& list) {
    for (const Action& a : list) a();
}

void Drag::UnsubscribeAll() {
    ActionDownEvent.clear();
    ActionMoveEvent.clear();
    ActionUpEvent.clear();
}

void Drag::_rem_event_function() {
    fire(ActionMoveEvent);
}

engine::Vec3 Drag::worldPoint(engine::Vec2 screen) const {
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam) return gameObject().position();
    return cam->screenToWorld({screen.x, screen.y, screenPoint.z});
}

void Drag::onPointerDown(const engine::PointerEvent& e) {
    offset = gameObject().position() - worldPoint(e.position);
    fire(ActionDownEvent);
}

void Drag::onDrag(const engine::PointerEvent& e) {
    gameObject().setPosition(worldPoint(e.position) + offset);
    fire(ActionMoveEvent);
}

void Drag::onPointerUp(const engine::PointerEvent&) {
    fire(ActionUpEvent);
    if (!is_allowed_to_return) return;
    if (auto* c = gameObject().getComponent<engine::Collider2D>()) c->setEnabled(false);
}

}  // namespace game
