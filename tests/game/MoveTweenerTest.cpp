// The play-once slide of MoveTweener: out to its end point and back to where the object was,
// resting exactly there.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/core/GameObject.h"
#include "menu/MoveTweener.h"

namespace gametest {

TEST(MoveTweener, TheSplashLogoRestsAtItsPlaceAfterTheFirstStartSlide) {
    GameWorld world;
    world.load(0);
    world.frames(90);  // the 1.1 s slide is over; the splash shows for 3 s
    engine::GameObject* logo = world.engine->find("SplashCanvas/Splash/Logo");
    ASSERT_TRUE(logo);
    EXPECT_FALSE(game::MoveTweener::playTweenForOnce);
    EXPECT_NEAR(logo->localPosition().y, 120.0f, 1e-3f);
    EXPECT_NEAR(logo->localPosition().x, 0.0f, 1e-3f);
}

TEST(MoveTweener, APlayOnceMoveToRestsOnItsEndPoint) {
    GameWorld world;
    engine::GameObject& o = world.engine->createObject("Mover");
    auto& mover = o.addComponent<game::MoveTweener>();
    mover.playOnce = true;  // only the play-once slide
    mover.EndPoint = {100, 600, 0};
    mover.time = 1.0f;
    world.frames(120);
    EXPECT_EQ(o.position(), (engine::Vec3{100, 600, 0}));
}

}  // namespace gametest
