// A finger in the vape cloud, against the same seeded run without it: a drag through the cloud
// carries its particles along; a finger held still, or a drag that starts on the vape button,
// leaves every particle exactly where it would have been.
#include <gtest/gtest.h>

#include <vector>

#include "GameWorld.h"
#include "engine/core/GameObject.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/ui/Ui.h"
#include "game/feel/SmokeFeel.h"

namespace gametest {

namespace {

using Kind = engine::PointerInput::Kind;

struct Gesture {
    engine::Vec2 from;
    engine::Vec2 step;  // added each frame while it moves
    int moves;
};

struct Puff : GameWorld {
    Puff() {
        load(4);
        frames(5);
        const engine::Vec2 button = centre("Canvas/VapeButton");
        press(Kind::Down, button);
        frames(30);
        press(Kind::Up, button);
        frames(30);  // the cloud is out and rising
    }
    engine::Vec2 centre(const std::string& path) {
        engine::Vec2 corners[4];
        engine->find(path)->getComponent<engine::RectTransform>()->screenCorners(corners);
        return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    }
    void press(Kind kind, engine::Vec2 at) { engine->input().pushPointer({kind, at}); }
    void play(const Gesture& g) {
        press(Kind::Down, g.from);
        frames(1);
        for (int i = 1; i <= g.moves; ++i) {
            press(Kind::Move, g.from + g.step * static_cast<float>(i));
            frames(1);
        }
        frames(10);
    }
    std::vector<engine::Vec2> cloud() {
        std::vector<engine::Vec2> out;
        for (const auto& p : engine->find("Cloud")->getComponent<engine::ParticleSystem>()->particles())
            if (p.alive) out.push_back(p.position);
        return out;
    }
    game::feel::SmokeFeel& feel() { return *engine->findAll<game::feel::SmokeFeel>().at(0); }
};

float meanX(const std::vector<engine::Vec2>& ps) {
    float sum = 0;
    for (engine::Vec2 p : ps) sum += p.x;
    return ps.empty() ? 0 : sum / static_cast<float>(ps.size());
}

std::vector<engine::Vec2> untouched() {
    Puff w;
    w.frames(17);  // as long as the gestures below take
    return w.cloud();
}

}  // namespace

TEST(SmokeTouch, ADragThroughTheCloudCarriesItsParticles) {
    const std::vector<engine::Vec2> before = untouched();
    Puff w;
    const engine::Vec2 cloudAt = w.centre("Canvas/VapeButton") + engine::Vec2{-120, 300};
    w.play({cloudAt, {40, 0}, 6});  // a quick stroke to the right, through the cloud
    const std::vector<engine::Vec2> after = w.cloud();
    ASSERT_EQ(before.size(), after.size()) << "the same particles, only moved";
    ASSERT_GT(after.size(), 20u);
    EXPECT_GT(meanX(after), meanX(before) + 0.1f) << "the cloud was carried to the right";
    EXPECT_GT(w.feel().stirred(), 0);
    EXPECT_FALSE(w.feel().fingerOnControl());
}

TEST(SmokeTouch, AStillFingerOrADragFromTheButtonMovesNothing) {
    const std::vector<engine::Vec2> before = untouched();
    {
        Puff w;
        w.play({w.centre("Canvas/VapeButton") + engine::Vec2{-120, 300}, {0, 0}, 6});
        EXPECT_EQ(w.cloud(), before) << "a finger held still in the cloud";
        EXPECT_EQ(w.feel().stirred(), 0);
    }
    {
        Puff w;
        // From the button up through the cloud: the button's press, the button's drag.
        w.play({w.centre("Canvas/VapeButton"), {-20, 50}, 6});
        EXPECT_TRUE(w.feel().fingerOnControl());
        EXPECT_EQ(w.feel().stirred(), 0);
        EXPECT_EQ(w.cloud(), before);
    }
}

}  // namespace gametest
