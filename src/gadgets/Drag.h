// Drag: moves its object with the pointer (pressed on its collider) and tells subscribers of
// press, move and release. After a release its collider is switched off when
// `is_allowed_to_return` is set, so the object cannot be picked up again.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Drag : public engine::Component {
public:
    using Action = std::function<void()>;
    bool is_allowed_to_return = true;
    engine::Vec3 screenPoint{};  // its depth is where the pointer is projected
    engine::Vec3 offset{};

    void SubscribeDown(Action a) { ActionDownEvent.push_back(std::move(a)); }
    void SubscribeMove(Action a) { ActionMoveEvent.push_back(std::move(a)); }
    void SubscribeUp(Action a) { ActionUpEvent.push_back(std::move(a)); }
    void UnsubscribeAll();
    void _rem_event_function();  // fires the move event

    void awake() override { is_allowed_to_return = true; }
    void onPointerDown(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

private:
    engine::Vec3 worldPoint(engine::Vec2 screen) const;
    static void fire(const std::vector<Action>& list);
    std::vector<Action> ActionDownEvent, ActionMoveEvent, ActionUpEvent;
};

}  // namespace game
