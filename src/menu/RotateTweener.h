// RotateTweener: turns its object once when it starts (or loops), and puts it back to the angles
// it started with at every disable and on ResetObj.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/tween/Tween.h"

namespace game {

class RotateTweener : public engine::Component {
public:
    enum class ToTransform { RotateTo, RotateFrom };

    engine::EaseType EaseType = engine::EaseType::Linear;
    engine::LoopType loopType = engine::LoopType::None;
    ToTransform toTransform = ToTransform::RotateTo;  // RotateFrom: jump to EndingRotation, turn back
    float time = 1.0f;                                // seconds
    float delay = 0.0f;                               // seconds before it starts
    engine::Vec3 EndingRotation{};                    // Euler angles, degrees
    engine::Vec3 intialpos{};                         // world Euler angles at start, degrees in [0, 360)

    void start() override;
    void onDisable() override;
    void ResetObj();
};

}  // namespace game
