// The shake detector's filter and threshold, sample by sample, and the shake-to-light
// component's single firing in a running engine.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "ads/AdCaller.h"
#include "smoking/AcclerometerCig.h"
#include "smoking/ShakeDetector.h"

namespace gametest {

namespace {

struct Detector : game::ShakeDetector {};

constexpr engine::Vec3 kRest{0, 0, -1};

// Fires of a detector (threshold in g) begun at rest and then held at rest + (step, 0, 0).
int firesAfterStep(float threshold, float step, int frames) {
    Detector d;
    d.shakeDetectionThreshold = threshold;
    d.begin(kRest);
    int fires = 0;
    for (int i = 0; i < frames; ++i) fires += d.sample(kRest + engine::Vec3{step, 0, 0}) ? 1 : 0;
    return fires;
}

}  // namespace

TEST(ShakeDetector, StepResponseAroundThresholdTimesSixtyOverFiftyNine) {
    // The filter moves 1/60 of the way before the test, so a step J fires only if J * 59/60
    // reaches the threshold, and only on its first frame: afterwards the distance shrinks by
    // 59/60 a frame, so three times that step fires while (59/60)^(n-1) >= 1/3: 66 frames.
    const float limit = 2.0f * 60.0f / 59.0f;
    struct Case {
        float step;
        int fires;
    } cases[] = {{limit * 1.0001f, 1}, {limit * 0.9999f, 0}, {0.0f, 0}, {limit * 3.0f, 66}};
    for (const Case& c : cases) EXPECT_EQ(firesAfterStep(2.0f, c.step, 600), c.fires) << "step " << c.step;
}

TEST(ShakeDetector, ThresholdIsSquaredOnceAndAnEqualDistanceFires) {
    Detector d;
    d.shakeDetectionThreshold = 3.0f;
    d.begin({});
    EXPECT_EQ(d.shakeDetectionThreshold, 9.0f);
    EXPECT_EQ(d.lowPassFilterFactor, 1.0f / 60.0f);

    // A threshold equal to the first frame's distance, computed the way the detector does.
    const float step = 1.5f;
    const float distance = step - (0.0f + (step - 0.0f) * (1.0f / 60.0f));
    Detector equal;
    equal.shakeDetectionThreshold = distance;
    equal.begin({});
    EXPECT_TRUE(equal.sample({step, 0, 0}));

    EXPECT_EQ(firesAfterStep(0.0f, 0.0f, 1), 1) << "a zero threshold fires even at rest";
}

TEST(AcclerometerCig, OnlyTheThresholdIsASceneValue) {
    GameWorld world;
    const engine::TypeDesc& type = *world.registry.find("AcclerometerCig");
    game::AcclerometerCig probe;
    struct Case {
        const char* field;
        bool sceneSets;
        float reads;
    } cases[] = {{"shakeDetectionThreshold", true, 2.0f},
                 {"acclerometerUpdateInterval", false, 1.0f / 60.0f},
                 {"lowPassKernelWithInSeconds", false, 1.0f}};
    for (const Case& c : cases) {
        const engine::FieldDesc* f = type.field(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(static_cast<bool>(f->set), c.sceneSets) << c.field;
        EXPECT_EQ(f->get(&probe).get<float>(), c.reads) << c.field;
    }
}

TEST(AcclerometerCig, FirstShakeLoadsTheSmokingSceneAndAsksForOneAdLaterShakesDoNothing) {
    GameWorld world;
    world.load(0);
    engine::GameObject& holder = world.engine->createObject("ShakeHolder");
    world.engine->dontDestroyOnLoad(holder);  // keeps sampling across the load it asks for
    auto& shaker = holder.addComponent<game::AcclerometerCig>();
    shaker.shakeDetectionThreshold = 2.0f;
    world.frames(5);
    EXPECT_EQ(shaker.shakeDetectionThreshold, 4.0f);

    auto spike = [&] {
        world.engine->input().setAcceleration(kRest + engine::Vec3{3, 3, 0});
        world.frames(1);
        world.engine->input().setAcceleration(kRest);
    };
    spike();
    EXPECT_TRUE(shaker.isShake);
    world.frames(2);
    EXPECT_EQ(world.engine->sceneIndex(), 2);
    spike();
    world.frames(2);
    EXPECT_EQ(world.count("info: show int ad"), 1);
    EXPECT_EQ(world.count("info: wait 30 sec for ad"), 0);
    EXPECT_EQ(world.engine->sceneIndex(), 2);
}

}  // namespace gametest
