// RotateObj: turns its object (a lighter's cap) about the screen's normal with one finger,
// between 0 and -100 degrees, and snaps it on release to 0 (closed) or 250 (open); also runs an
// eased turn towards open or closed on request. Only a press that began on the object's own
// collider turns it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Collider2D;
}  // namespace engine

namespace game {

class RotateObj : public engine::Component {
public:
    static constexpr float kOpen = 250.0f;
    static constexpr float kEase = 0.4f;  // fraction of the remaining turn per frame

    engine::Ref<engine::Collider2D> col;  // the touch target, this object's own collider
    bool isMoving = false;                // an eased turn is running
    bool dir = false;                     // true towards open, false towards closed

    // The cap animation calls this when it ends: a shake may flip the cap again.
    void off();
    bool touched() const { return touched_; }

    void start() override;
    void update() override;

private:
    void ease();
    void touch(engine::Vec2 pointer, bool wentDown);
    void release();
    float readAngle() const;
    void writeAngle(float z);

    engine::Ref<engine::Camera> myCam;
    engine::Vec3 screenPos{};
    float angleOffset = 0.0f;
    bool touched_ = false;  // the current press began on the collider
};

}  // namespace game
