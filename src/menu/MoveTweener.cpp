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

void MoveTweener::start() {
    if (playOnce) return;
    engine::TweenArgs args;
    args.set("x", EndPoint.x)
        .set("y", EndPoint.y)
        .set("time", time)
        .set("islocal", islocal)
        .set("easetype", EaseType)
        .set("delay", delay)
        .set("looptype", loopType);
    move(args);
}

void MoveTweener::update() {
    if (!playTweenForOnce) return;
    startRoutine(PlayTweenForOnce());
    playTweenForOnce = false;
}

engine::Routine MoveTweener::PlayTweenForOnce() {
    engine::TweenArgs there;
    there.set("x", EndPoint.x)
        .set("y", EndPoint.y)
        .set("time", time)
        .set("islocal", islocal)
        .set("easetype", EaseType)
        .set("delay", delay)
        .set("looptype", engine::LoopType::None);
    move(there);
    co_await engine::WaitSeconds{time};
    const engine::Vec3 now = gameObject().position();
    engine::TweenArgs back;
    back.set("x", now.x)
        .set("y", now.y)
        .set("time", time)
        .set("islocal", islocal)
        .set("easetype", EaseType)
        .set("delay", delay);
    move(back);
}

}  // namespace game
