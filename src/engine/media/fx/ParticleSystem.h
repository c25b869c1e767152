// Particle emitters: one fixed pool per emitter (no scene object per particle), drawn as soft
// round sprites. Play on a stopped emitter starts from time 0, on a playing one does
// nothing; stop ends emission and live particles finish their lifetime.
//
// Positions in particles() are always world positions; with simulateInWorld false the live
// particles are carried along when the object moves. Emission starts at the object's world
// position (plus a random point of emitBox, centred on it) in `direction` turned by the
// object's world rotation. A non-looping emitter stops emitting after `duration`. Randomness
// comes from the engine's seeded source, so a seeded run replays exactly.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSystem : public Component {
public:
    // --- settings (scene values)
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;        // seconds of one emission cycle
    int maxParticles = 200;       // pool size
    float emissionRate = 10.0f;   // particles per second
    int burstCount = 0;           // particles emitted at once when play starts
    float startLifetime = 2.0f;   // seconds
    float lifetimeSpread = 0.0f;  // +/- seconds
    float startSpeed = 1.0f;      // world units per second
    float speedSpread = 0.0f;
    float direction = 90.0f;        // degrees, 90 = up
    float directionSpread = 15.0f;  // +/- degrees
    float startSize = 0.3f;         // world units
    float endSize = 0.3f;           // size at the end of life
    float startAlpha = 1.0f;
    float endAlpha = 0.0f;
    Vec2 gravity{0, 0};  // world units per second squared
    float drag = 0.0f;   // fraction of speed lost per second
    Vec2 emitBox{0, 0};  // emission area around the object
    Sprite sprite;       // default: the soft round particle
    bool additive = false;
    int sortingOrder = 0;
    bool simulateInWorld = true;  // particles stay where emitted when the object moves

    Color startColor() const { return startColor_; }
    void setStartColor(Color c) { startColor_ = c; }  // applies to particles emitted afterwards

    void play();
    void stop();
    bool isEmitting() const { return emitting_; }
    int aliveCount() const;

    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 0, size = 0;
        Color color;
        float baseAlpha = 1;  // the start colour's alpha; alpha over lifetime multiplies it
        bool alive = false;
    };
    const std::vector<Particle>& particles() const { return pool_; }
    // For effects that steer live particles (a finger stirring smoke): velocities and positions
    // may be changed; the pool itself must keep its size.
    std::vector<Particle>& steerableParticles() { return pool_; }

    void awake() override;
    void onEnable() override;  // playOnAwake: plays when enabled while stopped
    void update() override;    // simulates on game time

private:
    void emit(int count);
    void emitOne(Particle& p);
    void simulate(float dt);
    void ensurePool();
    Vec2 origin() const;
    Vec2 lastOrigin_{};
    size_t cursor_ = 0;  // where the search for a free slot starts
    Color startColor_ = Color::white();
    bool emitting_ = false;
    double emitClock_ = 0, emitCarry_ = 0;
    std::vector<Particle> pool_;
    uint32_t rng_ = 1;
};

}  // namespace engine
