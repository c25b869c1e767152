/*
 * Each enable launches a new scale tween from the current fields, and each disable resets the
 * scale it starts from.
 */
#include "menu/ScaleTweener.h"

#include "engine/core/GameObject.h"

namespace game {

void ScaleTweener::onEnable() {
    engine::TweenArgs args;
    args.set("x", EndPoint.x)
        .set("y", EndPoint.y)
        .set("time", time)
        .set("easetype", EaseType)
        .set("delay", delay)
        .set("looptype", loopType);
    if (toTransform == ToTransform::ScaleFrom) {
        engine::Tween::scaleFrom(gameObject(), args);
    } else {
        engine::Tween::scaleTo(gameObject(), args);
    }
}

void ScaleTweener::onDisable() {
    // z stays at 1 because the tween never animates it.
    gameObject().setLocalScale({0.1f, 0.1f, 1.0f});
}

}  // namespace game
