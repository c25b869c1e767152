// ScaleTweener: pops its object in with a scale tween at every enable, and shrinks it back to a
// tenth at every disable so the next enable grows it again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/tween/Tween.h"

namespace game {

class ScaleTweener : public engine::Component {
public:
    enum class ToTransform { ScaleTo, ScaleFrom };

    engine::EaseType EaseType = engine::EaseType::Linear;  // shape of the animation
    engine::LoopType loopType = engine::LoopType::None;
    ToTransform toTransform = ToTransform::ScaleTo;  // ScaleFrom: jump to EndPoint, animate back
    float time = 1.0f;                               // seconds
    float delay = 0.0f;                              // seconds before it starts
    engine::Vec3 EndPoint{1, 1, 1};                  // target scale; x and y are animated

    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
