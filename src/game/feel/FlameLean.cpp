#include "game/feel/FlameLean.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/fx/ParticleSystem.h"
#include "game/feel/FeelSettings.h"

namespace game::feel {

namespace {
// Three incommensurate waves: a flicker that never visibly repeats, with no random draws (the
// run's seeded source belongs to the simulators and particles).
float flicker(double t, float phase) {
    return static_cast<float>(0.55 * std::sin(t * 11.3 + phase) + 0.3 * std::sin(t * 17.9 + 1.3 * phase) +
                              0.15 * std::sin(t * 31.7 + 0.7));
}
}  // namespace

void FlameLean::onEnable() {
    if (!haveBase_) {
        baseScale_ = gameObject().localScale();
        haveBase_ = true;
        if (engine::GameObject* flame = gameObject().parent())
            for (int i = 0; i < flame->childCount(); ++i)
                if (auto* p = flame->child(i).getComponent<engine::ParticleSystem>())
                    emitters_.push_back({p, p->gravity, p->direction});
    }
    // A flame that lights stands up at once where gravity already is, without swinging in.
    filter_ = TiltFilter{};
    filter_.sample(engine().input().acceleration(), 0.0f);
    target_ = tiltOn(engine().settings()) ? upAngle(filter_.value(), maxLean) : 0.0f;
    angle_ = target_;
    velocity_ = 0.0f;
}

void FlameLean::gust(float strength) {
    gust_ = std::clamp(std::max(gust_, strength), 0.0f, 1.0f);
}

void FlameLean::lateUpdate() {
    const float dt = engine().time().deltaTime;
    clock_ += dt;
    filter_.sample(engine().input().acceleration(), dt);
    target_ = tiltOn(engine().settings()) ? upAngle(filter_.value(), maxLean) : 0.0f;

    // The sway spring, in steps of at most 1/120 s so a slow frame cannot make it ring.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt * 120.0f)));
    const float h = dt / static_cast<float>(steps);
    const float w = stiffness;
    for (int i = 0; i < steps; ++i) {
        velocity_ += (w * w * (target_ - angle_) - 2.0f * damping * w * velocity_) * h;
        angle_ += velocity_ * h;
    }
    gust_ *= std::exp(-dt / 0.35f);
    if (gust_ < 0.01f) gust_ = 0.0f;

    const float sway = std::min(1.0f, std::abs(velocity_) / 240.0f);
    const float flick = flicker(clock_, 0.0f) * (2.2f + 6.0f * sway + 9.0f * gust_);
    const float leanSin = std::abs(std::sin(angle_ / 57.29578f));
    float stretch = 1.0f + 0.05f * flicker(clock_ * 1.37, 2.1f) + 0.1f * leanSin + 0.22f * sway;
    stretch *= 1.0f - 0.55f * gust_;
    const float narrow = (1.0f - 0.45f * (stretch - 1.0f)) * (1.0f - 0.15f * gust_);
    const float bow = 38.0f * gust_ * (angle_ >= 0.0f ? 1.0f : -1.0f);

    gameObject().setLocalEulerAngles({0, 0, angle_ + flick + bow});
    for (Emitter& e : emitters_) {
        if (!e.system) continue;
        e.system->gravity = rotated(e.gravity, target_);
        e.system->direction = e.direction + target_;
    }
    gameObject().setLocalScale({baseScale_.x * narrow, baseScale_.y * stretch, baseScale_.z});
}

}  // namespace game::feel
