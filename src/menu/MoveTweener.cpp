#include "menu/MoveTweener.h"

#include "engine/core/GameObject.h"

namespace game {

bool MoveTweener::playTweenForOnce = true;

void MoveTweener::move(const engine::TweenArgs& args) {
    if (toTransform == ToTransform::MoveFrom) {
        engine::Tween::moveFrom(gameObject(), args);
    } else {
        engine::Tween::moveTo(gameObject(), args);
    }
}

engine::TweenArgs MoveTweener::moveArgs(float x, float y) const {
    engine::TweenArgs args;
    args.set("x", x)
        .set("y", y)
        .set("time", time)
        .set("islocal", islocal)
        .set("easetype", EaseType)
        .set("delay", delay);
    return args;
}

void MoveTweener::start() {
    if (playOnce) return;
    move(moveArgs(EndPoint.x, EndPoint.y).set("looptype", loopType));
}

void MoveTweener::update() {
    if (!playTweenForOnce) return;
    startRoutine(PlayTweenForOnce());
    playTweenForOnce = false;
}

engine::Routine MoveTweener::PlayTweenForOnce() {
    move(moveArgs(EndPoint.x, EndPoint.y).set("looptype", engine::LoopType::None));
    co_await engine::WaitSeconds{time};
    // The second move holds the object where the first left it. Its coordinates must be in the
    // space the move reads them in: a local move given world coordinates would throw the object
    // off by its parent's offset and slide it back.
    const engine::Vec3 now = islocal ? gameObject().localPosition() : gameObject().position();
    move(moveArgs(now.x, now.y));
}

}  // namespace game
