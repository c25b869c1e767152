// Particle emitters: emission, the fixed pool and the per-frame simulation on game time.
#include "engine/media/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

constexpr const char* kDefaultSprite = "particle_soft";

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void ParticleSystem::awake() {
    if (!sprite.valid()) {
        const Assets* assets = engine().assets();
        auto found = assets ? assets->sprite(kDefaultSprite) : std::nullopt;
        sprite = found.value_or(Sprite{kDefaultSprite, {64, 64}, 100.0f});
    }
    ensurePool();
    lastOrigin_ = origin();
}

void ParticleSystem::onEnable() {
    if (playOnAwake && !emitting_) play();
}

// The pool is sized once, at creation or at play after maxParticles changed; never per frame.
void ParticleSystem::ensurePool() {
    size_t size = static_cast<size_t>(std::max(0, maxParticles));
    if (pool_.size() == size) return;
    pool_.resize(size);
    cursor_ = 0;
}

Vec2 ParticleSystem::origin() const {
    return gameObject().position().xy();
}

void ParticleSystem::play() {
    if (emitting_) return;
    ensurePool();
    emitting_ = true;
    emitClock_ = 0;
    emitCarry_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop() {
    emitting_ = false;
}

int ParticleSystem::aliveCount() const {
    return static_cast<int>(
        std::count_if(pool_.begin(), pool_.end(), [](const Particle& p) { return p.alive; }));
}

void ParticleSystem::update() {
    const Time& time = engine().time();
    simulate(time.deltaTime);
    if (!emitting_) return;
    // The emission clock and count step by the exact frame time, with the engine's due rule,
    // so 50 a second at 50 frames a second is one a frame from the first frame, and a cycle of
    // a whole number of frames ends on its frame.
    emitClock_ += time.exactDeltaTime;
    emitCarry_ += static_cast<double>(std::max(0.0f, emissionRate)) * time.exactDeltaTime;
    int due = static_cast<int>(emitCarry_ + 1e-6);
    emitCarry_ -= static_cast<double>(due);
    emit(due);
    if (!time.reached(emitClock_, duration)) return;
    if (looping)
        emitClock_ = duration > 0 ? std::max(0.0, std::fmod(emitClock_ - duration, duration)) : 0;
    else
        emitting_ = false;
}

// A full pool drops the rest: the oldest particles are never cut short.
void ParticleSystem::emit(int count) {
    size_t size = pool_.size();
    for (size_t scanned = 0; count > 0 && scanned < size; ++scanned) {
        Particle& p = pool_[cursor_];
        cursor_ = (cursor_ + 1) % size;
        if (p.alive) continue;
        emitOne(p);
        --count;
    }
}

void ParticleSystem::emitOne(Particle& p) {
    Random& rng = engine().random();
    Vec2 box{rng.range(-0.5f, 0.5f) * emitBox.x, rng.range(-0.5f, 0.5f) * emitBox.y};
    float angle =
        (direction + rng.range(-directionSpread, directionSpread) + gameObject().rotation()) * kDegToRad;
    float speed = startSpeed + rng.range(-speedSpread, speedSpread);
    p.position = origin() + box;
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.age = 0;
    p.lifetime = std::max(0.01f, startLifetime + rng.range(-lifetimeSpread, lifetimeSpread));
    p.size = startSize;
    p.color = startColor_;
    p.baseAlpha = startColor_.a;
    p.color.a = p.baseAlpha * startAlpha;
    p.alive = true;
}

void ParticleSystem::simulate(float dt) {
    Vec2 now = origin();
    Vec2 carry = simulateInWorld ? Vec2{} : now - lastOrigin_;
    lastOrigin_ = now;
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : pool_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.lifetime) {
            p.alive = false;
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position = p.position + p.velocity * dt + carry;
        float f = p.age / p.lifetime;
        p.size = lerp(startSize, endSize, f);
        p.color.a = p.baseAlpha * lerp(startAlpha, endAlpha, f);
    }
}

}  // namespace engine
