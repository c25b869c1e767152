/*
 * Bends particle systems each frame in three passes that share clouds_, the emitters gathered at
 * start with their original gravity and direction. The tilt pass turns those two values by the
 * filtered phone angle. The touch pass tracks one pointer gesture and turns its movement into
 * strokes that push nearby particles and shed eddies. The wake pass runs last, ageing the eddies
 * and swirling particles around them, so a new eddy already acts in the frame that shed it.
 */
#include "game/feel/SmokeFeel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/EventSystem.h"
#include "game/feel/FeelSettings.h"

namespace game::feel {

namespace {
constexpr size_t kMaxEddies = 10;
// By this age the spin has decayed to exp(-1.6 / 0.55), about 5%, so dropping the eddy hardly
// shows.
constexpr float kEddyLife = 1.6f;   // seconds
constexpr float kEddyFade = 0.55f;  // seconds: the e-folding time of an eddy's spin
constexpr float kEddyCore = 0.5f;   // world units: no eddy spins infinitely fast at its centre
constexpr float kMaxCarrySpeed = 3.0f;

float distanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).length();
}
}  // namespace

void SmokeFeel::start() {
    std::vector<engine::ParticleSystem*> found;
    // Only an empty list falls back to the whole scene; a list whose entries are all unset moves
    // nothing.
    if (clouds.empty())
        found = engine().findAll<engine::ParticleSystem>();
    else
        for (auto& c : clouds)
            if (c) found.push_back(c.get());
    for (engine::ParticleSystem* p : found) clouds_.push_back({p, p->gravity, p->direction});
    // The first sample is copied whole, so the smoke starts at the phone's current tilt instead of
    // easing in from the resting value.
    filter_.sample(engine().input().acceleration(), 0.0f);
}

void SmokeFeel::update() {
    const float dt = engine().time().deltaTime;
    tilt(dt);
    touch(dt);
    wake(dt);
}

void SmokeFeel::tilt(float dt) {
    // Sampled even with tilt switched off, so switching it on uses a current angle.
    filter_.sample(engine().input().acceleration(), dt);
    tilt_ = tiltOn(engine().settings()) ? upAngle(filter_.value(), maxTilt) : 0.0f;
    // Lying on its side the cloud has further to rise across the screen: a little more lift
    // keeps the drift visible, none at all when upright.
    const float lift = 1.0f + 0.8f * std::abs(std::sin(tilt_ / 57.29578f));
    for (Cloud& c : clouds_) {
        if (!c.system) continue;
        // Starts from the stored gravity, never the current one, or the turn would add up every
        // frame. Gravity (0, 1) at a tilt of 90 becomes (-1, 0) times 1.8.
        c.system->gravity = tilt_ == 0.0f ? c.gravity : rotated(c.gravity, tilt_) * lift;
        c.system->direction = c.direction + tilt_;
    }
}

bool SmokeFeel::startsOnControl(engine::Vec2 screen) {
    engine::media::UiEventSystem probe;
    if (engine::media::UiEventSystem::handlerFor(probe.elementAt(engine(), screen))) return true;
    engine::Camera* camera = engine::Camera::main(engine());
    return camera && engine::overlapPoint(engine(), camera->screenToWorld({screen.x, screen.y, 0}).xy());
}

void SmokeFeel::touch(float dt) {
    engine::Input& in = engine().input();
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    const engine::Vec2 screen = in.pointerPosition();
    const engine::Vec2 at = camera->screenToWorld({screen.x, screen.y, 0}).xy();
    if (in.pointerWentDown()) {
        down_ = true;
        // Decided once per press and kept after release, until the next press.
        owned_ = startsOnControl(screen);
        last_ = at;
        travelled_ = 0.0f;
        stirred_ = 0;
    }
    if (!down_) return;
    // On the press frame at equals last_, so nothing is stroked. stroke() divides by the step's
    // length and relies on this test.
    if (!owned_ && touchOn(engine().settings()) && !(at == last_)) stroke(last_, at, dt);
    last_ = at;
    if (!in.pointerHeld()) down_ = false;
}

void SmokeFeel::stroke(engine::Vec2 from, engine::Vec2 to, float dt) {
    const engine::Vec2 step = to - from;
    const float length = step.length();
    const engine::Vec2 dir = step * (1.0f / length);
    engine::Vec2 velocity = step * (1.0f / std::max(dt, 1e-3f));
    if (const float speed = velocity.length(); speed > kMaxCarrySpeed)
        velocity = velocity * (kMaxCarrySpeed / speed);

    for (Cloud& c : clouds_) {
        if (!c.system || !c.system->isLive()) continue;
        for (engine::ParticleSystem::Particle& p : c.system->steerableParticles()) {
            if (!p.alive) continue;
            const float reach = radius + 0.3f * p.size;
            const float d = distanceToSegment(p.position, from, to);
            if (d >= reach) continue;
            // Squared falloff, 1 on the path and 0 at the edge. With reach 1.4 and d 0.7, f is
            // 0.25, so a carry of 0.8 moves the particle by 0.2 of the step.
            const float f = (1.0f - d / reach) * (1.0f - d / reach);
            p.position = p.position + step * (carry * f);
            p.velocity = p.velocity + (velocity - p.velocity) * (0.35f * f);
            ++stirred_;
        }
    }
    // The wake: eddies shed alternately to the left and the right of the path, each spinning
    // the way the dragged air curls on its side (counterclockwise on the left).
    travelled_ += length;
    const float speedShare = std::min(1.0f, velocity.length() / kMaxCarrySpeed);
    // The remainder carries over to the next stroke: 1.5 units travelled at a spacing of 0.7 shed
    // two eddies and leave 0.1.
    while (travelled_ >= eddyEvery) {
        travelled_ -= eddyEvery;
        const engine::Vec2 left{-dir.y, dir.x};
        if (eddies_.size() >= kMaxEddies) eddies_.erase(eddies_.begin());
        eddies_.push_back({to + left * (0.45f * static_cast<float>(side_)),
                           swirl * speedShare * static_cast<float>(side_), 0.0f});
        side_ = -side_;
    }
}

void SmokeFeel::wake(float dt) {
    for (Eddy& e : eddies_) e.age += dt;
    std::erase_if(eddies_, [](const Eddy& e) { return e.age >= kEddyLife; });
    if (eddies_.empty()) return;
    for (Cloud& c : clouds_) {
        if (!c.system || !c.system->isLive()) continue;
        for (engine::ParticleSystem::Particle& p : c.system->steerableParticles()) {
            if (!p.alive) continue;
            engine::Vec2 v{};
            for (const Eddy& e : eddies_) {
                const engine::Vec2 r = p.position - e.at;
                const float d2 = r.x * r.x + r.y * r.y;
                if (d2 > 4.0f * radius * radius) continue;
                // The swirl speed is distance times k: zero at the centre, highest at kEddyCore,
                // then fading outwards.
                const float k = e.spin * std::exp(-e.age / kEddyFade) / (d2 + kEddyCore * kEddyCore);
                v = v + engine::Vec2{-r.y, r.x} * k;
            }
            // Only the position moves; velocity stays untouched, so particles resume their own
            // drift once the eddies expire.
            p.position = p.position + v * dt;
        }
    }
}

}  // namespace game::feel
