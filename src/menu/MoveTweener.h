// MoveTweener: slides its object once when it starts. The first MoveTweener of the run to reach a
// frame also plays the one-off slide there and back (PlayTweenForOnce).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/media/tween/Tween.h"

namespace game {

class MoveTweener : public engine::Component {
public:
    enum class ToTransform { MoveTo, MoveFrom };

    static bool playTweenForOnce;  // true until the one-off slide has been started this run

    engine::EaseType EaseType = engine::EaseType::Linear;
    engine::LoopType loopType = engine::LoopType::None;
    ToTransform toTransform = ToTransform::MoveTo;  // MoveFrom: jump to EndPoint, slide back
    float time = 1.0f;                              // seconds
    float delay = 0.0f;                             // seconds before it starts
    engine::Vec3 EndPoint{};                        // target position; x and y are animated
    bool islocal = false;                           // EndPoint in local rather than world units
    bool playOnce = false;                          // no slide at start

    void start() override;
    void update() override;

    engine::Routine PlayTweenForOnce();

private:
    // The move's parameters towards (x, y), with no loop mode.
    engine::TweenArgs moveArgs(float x, float y) const;
    void move(const engine::TweenArgs& args);
};

}  // namespace game
