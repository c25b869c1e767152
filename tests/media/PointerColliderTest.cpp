// The 2D point query and pointer messages to colliders.
#include <gtest/gtest.h>

#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"
#include "support/MediaTestKit.h"

namespace {

using namespace engine;
using mediatest::MediaWorld;
using Journal = std::vector<std::string>;

struct Colliders : ::testing::Test {
    MediaWorld w;

    BoxCollider2D& box(const std::string& name, Vec3 at, Vec2 size = {1, 1}) {
        GameObject& o = w.object(name);
        o.setLocalPosition(at);
        auto& c = o.addComponent<BoxCollider2D>();
        c.size = size;
        return c;
    }
};

TEST_F(Colliders, QueryPicksLowestZThenCreationOrderAndSkipsTheDisabled) {
    BoxCollider2D& back = box("Back", {0, 0, 0});
    BoxCollider2D& first = box("First", {0.2f, 0, -1});
    BoxCollider2D& second = box("Second", {-0.2f, 0, -1});
    EXPECT_EQ(overlapPoint(*w.engine, {0, 0}), &first);
    first.setEnabled(false);
    EXPECT_EQ(overlapPoint(*w.engine, {0, 0}), &second);
    second.gameObject().setActive(false);
    EXPECT_EQ(overlapPoint(*w.engine, {0, 0}), &back);
    EXPECT_EQ(overlapPoint(*w.engine, {0.6f, 0}), nullptr);
    w.engine->destroy(back);  // scheduled: no longer hit even before it goes
    EXPECT_EQ(overlapPoint(*w.engine, {0, 0}), nullptr);
}

TEST_F(Colliders, ShapesLiveInTheObjectsScaledTurnedSpace) {
    BoxCollider2D& b = box("Lid", {1, 1, 0});
    b.gameObject().setLocalScale({4, 1, 1});
    b.gameObject().setLocalEulerAngles({0, 0, 90});  // 4 wide, turned upright
    b.offset = {0.5f, 0};  // local, so it is scaled and turned too: x 0.5..1.5, y 1..5
    EXPECT_TRUE(b.overlapPoint({1, 4.9f}));
    EXPECT_TRUE(b.overlapPoint({1.45f, 1.1f}));
    EXPECT_FALSE(b.overlapPoint({1.6f, 3}));
    EXPECT_FALSE(b.overlapPoint({1, -0.5f}));

    GameObject& o = w.object("Wheel");
    o.setLocalScale({2, 2, 1});
    auto& c = o.addComponent<CircleCollider2D>();
    c.offset = {1, 0};  // centre at world (2, 0), radius 1
    EXPECT_TRUE(c.overlapPoint({2.7f, 0.7f}));
    EXPECT_FALSE(c.overlapPoint({0.9f, 0}));
    o.setLocalScale({0, 0, 1});
    EXPECT_FALSE(c.overlapPoint({0, 0}));  // no inside at zero scale
}

// A camera at the origin, 96 px per unit: the unit box at the origin covers x 222..318,
// y 432..528 on screen.
struct ColliderInput : Colliders {
    Camera& camera = w.object("Main Camera").addComponent<Camera>();
    BoxCollider2D& cap = box("Cap", {0, 0, 0});

    void SetUp() override { w.probe(cap.gameObject()); }
};

TEST_F(ColliderInput, PressDragEveryHeldFrameAndReleaseToThePressedCollider) {
    w.down(270, 480);
    w.frame();
    w.frame();
    w.move(500, 900);  // off the collider: still its gesture
    w.frame();
    w.up(500, 900);
    w.frame();
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(Cap)", "drag(Cap)", "drag(Cap)", "up(Cap)"}));
    const auto* probe = cap.gameObject().getComponent<mediatest::PointerProbe>();
    ASSERT_NE(probe, nullptr);
    const PointerEvent& e = probe->events.at(1);
    EXPECT_EQ(e.pressTarget, &cap.gameObject());
    EXPECT_EQ(e.worldPosition, (Vec3{0, 0, 0}));
}

TEST_F(ColliderInput, ATapInsideOneFramePressesAndReleases) {
    w.down(270, 480);
    w.up(270, 480);
    w.frame();
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(Cap)", "up(Cap)"}));
}

TEST_F(ColliderInput, APressBesideEveryColliderReachesNoneOfThem) {
    w.down(10, 10);
    w.frame();
    w.move(270, 480);  // sliding onto it later does not press it
    w.frame();
    w.up(270, 480);
    w.frame();
    EXPECT_TRUE(w.take().empty());
    cap.setEnabled(false);  // a disabled collider is never pressed
    w.down(270, 480);
    w.frame();
    EXPECT_TRUE(w.take().empty());
}

}  // namespace
