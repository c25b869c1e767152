/*
 * Captures the object's angles once at start, launches the tween, and writes those angles back on
 * disable or on request.
 */
#include "menu/RotateTweener.h"

#include "engine/core/GameObject.h"

namespace game {

void RotateTweener::start() {
    // Must precede the tween: rotateFrom jumps to EndingRotation, which would otherwise be saved
    // as the angles to restore.
    intialpos = gameObject().eulerAngles();
    engine::TweenArgs args;
    args.set("x", EndingRotation.x)
        .set("y", EndingRotation.y)
        .set("z", EndingRotation.z)
        .set("time", time)
        .set("easetype", EaseType)
        .set("delay", delay)
        .set("looptype", loopType);
    if (toTransform == ToTransform::RotateFrom) {
        engine::Tween::rotateFrom(gameObject(), args);
    } else {
        engine::Tween::rotateTo(gameObject(), args);
    }
}

void RotateTweener::onDisable() {
    gameObject().setEulerAngles(intialpos);
}

void RotateTweener::ResetObj() {
    gameObject().setEulerAngles(intialpos);
}

}  // namespace game
