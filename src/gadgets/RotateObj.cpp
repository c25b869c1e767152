/*
 * Each frame either runs an eased turn or handles the pointer, never both: while isMoving is set,
 * input is ignored. Otherwise a press fixes the grab offset, holding turns the object by it, and
 * lifting snaps the angle to one of two rest positions. touched_ carries the state from press to
 * release.
 */
#include "gadgets/RotateObj.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/media/anim/Animator.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"
#include "gadgets/AcclerometerLighter.h"

namespace game {

namespace {
constexpr float kDegrees = 57.29578f;
}

void RotateObj::start() {
    myCam = engine::Camera::main(engine());
    col = gameObject().getComponent<engine::Collider2D>();
}

void RotateObj::off() {
    AcclerometerLighter::isShakePlaying = false;
}

float RotateObj::readAngle() const {
    return gameObject().localEulerAngles().z;
}

void RotateObj::writeAngle(float z) {
    gameObject().setLocalEulerAngles({0, 0, z});
}

void RotateObj::update() {
    if (isMoving) {
        ease();
        return;
    }
    engine::Input& in = engine().input();
    if (in.pointerWentDown() || in.pointerHeld()) touch(in.pointerPosition(), in.pointerWentDown());
    if (in.pointerReleased()) release();
}

void RotateObj::ease() {
    const float z = readAngle();
    if (dir) {
        // Each step covers 0.4 of what is left, so closing from 250 writes 294, then 320.4; it
        // nears 360 without landing on it, hence the stop at 359.
        writeAngle(z + (-kOpen - z) * kEase);
        if (readAngle() > 80.0f) isMoving = false;
    } else {
        writeAngle(z + (360.0f - z) * kEase);
        if (readAngle() >= 359.0f) isMoving = false;
    }
}

void RotateObj::touch(engine::Vec2 m, bool wentDown) {
    engine::Camera* cam = myCam.get();
    if (!cam) return;
    const engine::Vec3 p = cam->screenToWorld({m.x, m.y, 0});
    const bool onCap = col && engine::overlapPoint(engine(), {p.x, p.y}) == col.get();
    if (wentDown) {
        touched_ = onCap;
        if (onCap) {
            screenPos = cam->worldToScreen(gameObject().position());
            const float r = gameObject().rotation() / kDegrees;
            // Keeps the angle between finger and object from the press onwards, so the object does
            // not jump to the finger. The sine and cosine pair wraps the rotation into -180 to
            // 180.
            angleOffset =
                (std::atan2(std::sin(r), std::cos(r)) - std::atan2(m.y - screenPos.y, m.x - screenPos.x)) *
                kDegrees;
            if (auto* a = gameObject().getComponent<engine::Animator>()) a->setEnabled(false);
        }
    }
    // Sliding off the collider freezes the angle, but touched_ stays set, so sliding back on
    // resumes the turn.
    if (!touched_ || !onCap) return;
    const float a = std::atan2(m.y - screenPos.y, m.x - screenPos.x) * kDegrees + angleOffset;
    // Limits the turn to -100 to 0: -150 gives -100 and 20 gives 0, while -210 has wrapped past
    // the far side and gives 0.
    const float z = a <= -200.0f ? 0.0f : a < -100.0f ? -100.0f : a > 0.0f ? 0.0f : a;
    writeAngle(z);
}

void RotateObj::release() {
    // A finger that took the cap over stopped its animation (touch-down), so a shake-driven run
    // it cut short never reaches the end that frees the shake: free it here. (A shake during the
    // touch started the animation again; that run frees the shake at its own end.)
    if (touched_) {
        const auto* anim = gameObject().getComponent<engine::Animator>();
        if (!anim || !anim->enabled()) off();
    }
    touched_ = false;
    const float z = readAngle();
    // Runs even if the press began elsewhere. 300 snaps to 0, 260 to kOpen.
    writeAngle(z > 275.0f || z == 0.0f ? 0.0f : kOpen);
}

}  // namespace game
