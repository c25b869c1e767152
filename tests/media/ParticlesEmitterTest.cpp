// Particle emitters: play and stop, the start colour, the fixed pool, the motion of particles
// and the seeded randomness.
#include <gtest/gtest.h>

#include "engine/media/fx/ParticleSystem.h"
#include "media/AnimFxWorld.h"

using engine::ParticleSystem;
using engine::Vec2;

namespace {

struct EmitterWorld : fxtest::FxWorld {
    engine::GameObject* object = nullptr;
    ParticleSystem* ps = nullptr;

    // A stopped emitter with no randomness: straight to the right at 2 units/s, 10 per second.
    explicit EmitterWorld(uint32_t seed = 1) {
        engine->random().reseed(seed);
        load([this](engine::Engine& e) {
            object = &e.createObject("Smoke");
            ps = &object->addComponent<ParticleSystem>();
            ps->playOnAwake = false;
            ps->emissionRate = 10;
            ps->startLifetime = 1;
            ps->direction = 0;
            ps->directionSpread = 0;
            ps->startSpeed = 2;
        });
    }
    int alive() const { return ps->aliveCount(); }
};

TEST(ParticleEmitter, PlayStartsAStoppedEmitterFromZeroAndIsIgnoredWhilePlaying) {
    EmitterWorld w;
    w.ps->looping = false;
    w.ps->duration = 1;
    w.ps->burstCount = 3;
    w.ps->play();
    EXPECT_TRUE(w.ps->isEmitting());
    EXPECT_EQ(w.alive(), 3);  // the burst
    w.frame(2, 0.25f);
    w.ps->play();  // playing: no new burst, the cycle goes on
    EXPECT_EQ(w.alive(), 3 + 5);
    w.frame(2, 0.25f);
    EXPECT_FALSE(w.ps->isEmitting());  // a cycle of 1 s that does not loop has ended

    w.ps->play();  // stopped: from time 0, with its burst
    EXPECT_TRUE(w.ps->isEmitting());
    w.frame(3, 0.25f);
    EXPECT_TRUE(w.ps->isEmitting());
}

// As many a second as frames a second is one particle a frame from the first frame on, and a
// cycle of half a second ends on its frame, at rates whose frame time has no exact binary form.
TEST(ParticleEmitter, EmissionAndCyclesKeepStepWithTheFrameRate) {
    for (int fps : {30, 50, 60, 64, 100, 120}) {
        EmitterWorld w;
        w.ps->emissionRate = static_cast<float>(fps);
        w.ps->startLifetime = 10;
        w.ps->maxParticles = 1000;
        w.ps->looping = false;
        w.ps->duration = 0.5f;
        w.ps->play();
        for (int k = 1; k <= fps / 2; ++k) {
            w.frame(1, 1.0 / fps);
            ASSERT_EQ(w.alive(), k) << fps << " fps, frame " << k;
        }
        EXPECT_FALSE(w.ps->isEmitting()) << fps << " fps: the half-second cycle is over";
    }
}

TEST(ParticleEmitter, StopEndsEmissionAndLiveParticlesFinishTheirLifetime) {
    EmitterWorld w;
    w.ps->play();
    w.frame(2, 0.25f);
    int before = w.alive();
    ASSERT_GT(before, 0);
    w.ps->stop();
    EXPECT_FALSE(w.ps->isEmitting());
    w.frame(1, 0.25f);
    EXPECT_EQ(w.alive(), before);  // none emitted, none cut short
    w.frame(3, 0.25f);
    EXPECT_EQ(w.alive(), 0);
}

TEST(ParticleEmitter, TheStartColourAppliesToParticlesEmittedAfterwards) {
    EmitterWorld w;
    w.ps->startAlpha = w.ps->endAlpha = 1;
    w.ps->burstCount = 1;
    w.ps->play();
    w.ps->setStartColor({1, 0, 0, 1});
    w.frame(1, 0.25f);
    std::vector<engine::Color> colours;
    for (const auto& p : w.ps->particles())
        if (p.alive) colours.push_back(p.color);
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours[0], engine::Color::white());
    EXPECT_EQ(colours.back(), (engine::Color{1, 0, 0, 1}));
}

TEST(ParticleEmitter, AFullPoolDropsNewParticlesAndNeverGrows) {
    EmitterWorld w;
    w.ps->maxParticles = 5;
    w.ps->burstCount = 20;
    w.ps->emissionRate = 1000;
    w.ps->play();
    const auto* storage = w.ps->particles().data();
    EXPECT_EQ(w.alive(), 5);
    w.frame(10, 0.1f);
    EXPECT_EQ(w.ps->particles().size(), 5u);
    EXPECT_EQ(w.ps->particles().data(), storage);
    EXPECT_LE(w.alive(), 5);
}

TEST(ParticleEmitter, ParticlesMoveFadeAndGrowOverTheirLifetime) {
    EmitterWorld w;
    w.ps->emissionRate = 0;
    w.ps->burstCount = 1;
    w.ps->startSize = 0.2f;
    w.ps->endSize = 0.6f;
    w.ps->startAlpha = 1;
    w.ps->endAlpha = 0;
    w.ps->setStartColor({1, 1, 1, 0.5f});
    w.ps->play();
    w.frame(2, 0.25f);
    const auto& p = w.ps->particles()[0];
    ASSERT_TRUE(p.alive);
    EXPECT_EQ(p.position, (Vec2{1, 0}));
    EXPECT_FLOAT_EQ(p.size, 0.4f);
    EXPECT_FLOAT_EQ(p.color.a, 0.25f);  // half of the start colour's alpha

    // Gravity and drag bend and slow the next one.
    w.ps->gravity = {0, -4};
    w.ps->drag = 1;
    w.ps->stop();
    w.ps->play();
    w.frame(1, 0.25f);
    const auto* q = &w.ps->particles()[1];
    ASSERT_TRUE(q->alive);
    EXPECT_FLOAT_EQ(q->velocity.x, 1.5f);    // 2 * (1 - 0.25)
    EXPECT_FLOAT_EQ(q->velocity.y, -0.75f);  // -4 * 0.25 * 0.75
}

TEST(ParticleEmitter, ParticlesStayWhereEmittedUnlessLocalToTheEmitter) {
    for (bool world : {true, false}) {
        EmitterWorld w;
        w.ps->simulateInWorld = world;
        w.ps->startSpeed = 0;
        w.ps->burstCount = 1;
        w.ps->emissionRate = 0;
        w.ps->play();
        w.object->setPosition({3, 0, 0});
        w.frame(1, 0.25f);
        EXPECT_EQ(w.ps->particles()[0].position, (Vec2{world ? 0.0f : 3.0f, 0})) << world;
    }
}

TEST(ParticleEmitter, ASeededRunReplaysTheSameParticles) {
    auto run = [](uint32_t seed) {
        EmitterWorld w(seed);
        w.ps->directionSpread = 45;
        w.ps->speedSpread = 1;
        w.ps->emitBox = {1, 1};
        w.ps->play();
        w.frame(4, 0.25f);
        std::vector<float> xs;
        for (const auto& p : w.ps->particles()) xs.push_back(p.position.x + p.position.y);
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleEmitter, PlayOnAwakeStartsItWhenEnabled) {
    fxtest::FxWorld w;
    ParticleSystem* ps = nullptr;
    w.load([&](engine::Engine& e) { ps = &e.createObject("Spark").addComponent<ParticleSystem>(); });
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_EQ(ps->sprite.name, "particle_soft");
}

}  // namespace
