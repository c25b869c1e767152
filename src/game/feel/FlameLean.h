// FlameLean: the living look of a lighter's flame. It sits on a child of the flame that only the
// look uses (the flame's own object, which the lighter switches on and off, is never touched):
// the child turns so the flame stands up against gravity as the phone tilts, sways on a spring
// when the phone turns, stretches while it sways, flickers, and gutters under a breath; the
// flame's sparks and embers follow the tilt too.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/feel/Tilt.h"

namespace engine {
class ParticleSystem;
}

namespace game::feel {

class FlameLean : public engine::Component {
public:
    float maxLean = 62.0f;    // degrees; a flame pinned in a chimney cannot lie flat
    float stiffness = 13.0f;  // the sway spring's angular frequency, radians a second
    float damping = 0.32f;    // its damping ratio: below 1, so a quick turn leaves a wobble

    float lean() const { return angle_; }     // degrees, without the flicker
    float target() const { return target_; }  // where the spring is heading
    float gustLevel() const { return gust_; }
    // A breath across the flame: it bows away and shrinks for a moment.
    void gust(float strength);

    void onEnable() override;
    void lateUpdate() override;

private:
    // The flame's sparks and embers (the emitters beside this object): their heading and
    // gravity turn with the lean, so embers rise and sparks fall as the world, not the phone, says.
    struct Emitter {
        engine::Ref<engine::ParticleSystem> system;
        engine::Vec2 gravity;
        float direction;
    };
    std::vector<Emitter> emitters_;
    TiltFilter filter_;
    engine::Vec3 baseScale_{1, 1, 1};
    bool haveBase_ = false;
    float angle_ = 0.0f, velocity_ = 0.0f, target_ = 0.0f, gust_ = 0.0f;
    double clock_ = 0.0;
};

}  // namespace game::feel
