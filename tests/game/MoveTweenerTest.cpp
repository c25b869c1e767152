// The play-once slide of MoveTweener: out to its end point and back to where the object was,
// resting exactly there.
#include <gtest/gtest.h>

#include <cmath>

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

// The slide's second move holds the object where the first left it, in the space the moves use:
// under a parent that is moved away from the origin, a local slide must not be sent to the
// object's world coordinates read as local ones.
TEST(MoveTweener, ThePlayOnceSlideStaysWhereItsFirstMoveEndedInWorldOrLocalSpace) {
    using To = game::MoveTweener::ToTransform;
    struct Case {
        To direction;
        bool islocal;
        engine::Vec3 restsAtLocal;
    } cases[] = {
        {To::MoveTo, false, {-150, 250, 0}},  // world end point (50, 550) less the parent's (200, 300)
        {To::MoveTo, true, {50, 550, 0}},
        {To::MoveFrom, false, {10, 20, 0}},  // back where it was
        {To::MoveFrom, true, {10, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "MoveFrom " << (c.direction == To::MoveFrom) << ", islocal " << c.islocal);
        GameWorld world;
        engine::GameObject& parent = world.engine->createObject("Panel");
        parent.setLocalPosition({200, 300, 0});
        engine::GameObject& o = world.engine->createObject("Mover", &parent);
        o.setLocalPosition({10, 20, 0});
        auto& mover = o.addComponent<game::MoveTweener>();
        mover.playOnce = true;
        mover.toTransform = c.direction;
        mover.islocal = c.islocal;
        mover.EndPoint = {50, 550, 0};
        mover.time = 0.5f;
        world.frames(32);  // the first move is over
        // From here on, through the whole second move and after, the object does not move.
        float farthest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            const engine::Vec3 at = o.localPosition();
            farthest = std::max(farthest, std::hypot(at.x - c.restsAtLocal.x, at.y - c.restsAtLocal.y));
            world.frames(1);
        }
        EXPECT_LT(farthest, 1e-3f);
    }
}

}  // namespace gametest
