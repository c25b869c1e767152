// SmokeFeel: smoke and vape clouds that answer the phone and the finger, as looks only.
// - Tilt: each cloud's particle gravity (its buoyancy, a scene value) and its emission heading
//   turn with the filtered accelerometer sample, so the smoke keeps rising against gravity as
//   the phone tilts.
// - Touch: a finger dragged through a cloud carries the particles along its path and leaves a
//   short wake of alternating eddies behind it. A finger that does not move does nothing, and a
//   press that begins on a button or a collider belongs to it for the whole gesture.
// Nothing here is read by the simulators; only particle positions, velocities and gravity move.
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

class SmokeFeel : public engine::Component {
public:
    // The clouds to move; empty: every particle emitter of the scene when it starts.
    std::vector<engine::Ref<engine::ParticleSystem>> clouds;
    float maxTilt = 90.0f;   // degrees the rising smoke may turn from the screen's up
    float radius = 1.1f;     // world units: how wide a finger's stroke reaches
    float carry = 0.8f;      // share of the finger's step given to a particle on the path
    float swirl = 3.2f;      // strength of the eddies of the wake
    float eddyEvery = 0.7f;  // world units of travel between two eddies

    // What happened, for tests and curious scenarios.
    int stirred() const { return stirred_; }  // particles moved by the current gesture
    int eddies() const { return static_cast<int>(eddies_.size()); }
    bool fingerOnControl() const { return owned_; }  // the press began on a button
    float tiltAngle() const { return tilt_; }        // degrees the clouds' gravity is turned

    void start() override;
    void update() override;

private:
    struct Cloud {
        engine::Ref<engine::ParticleSystem> system;
        engine::Vec2 gravity;  // as the scene set it
        float direction;       // likewise: the emission's heading, degrees
    };
    struct Eddy {
        engine::Vec2 at;
        float spin;  // signed circulation
        float age;
    };
    void tilt(float dt);
    void touch(float dt);
    void stroke(engine::Vec2 from, engine::Vec2 to, float dt);
    void wake(float dt);
    bool startsOnControl(engine::Vec2 screen);

    std::vector<Cloud> clouds_;
    std::vector<Eddy> eddies_;
    TiltFilter filter_;
    float tilt_ = 0.0f;
    bool down_ = false, owned_ = false;
    engine::Vec2 last_{};
    float travelled_ = 0.0f;
    int side_ = 1;
    int stirred_ = 0;
};

}  // namespace game::feel
