// The rolling workshop's pieces land under the finger, behind their source and at its scale; the
// crumb generator's copies keep their place and never copy again; and the vape and workshop
// components name every piece of scene data they are missing and go on without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "GameWorld.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "rolling/RollingSceneManagerScript.h"
#include "rolling/TobaccoDrag.h"
#include "rolling/TobacooGenerator.h"
#include "vape/VapeGameManager.h"

namespace gametest {

namespace {

engine::Vec2 centreOnScreen(const engine::GameObject& element) {
    engine::Vec2 c[4];
    element.getComponent<engine::RectTransform>()->screenCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

void pointer(GameWorld& world, engine::PointerInput::Kind kind, engine::Vec2 at) {
    world.engine->input().pushPointer({kind, at});
    world.frames(1);
}

engine::Vec3 worldAt(GameWorld& world, engine::Vec2 screen) {
    return engine::Camera::main(*world.engine)->screenToWorld({screen.x, screen.y, 0});
}

int errorsContaining(const GameWorld& world, const std::string& text) {
    return static_cast<int>(std::count_if(world.logs.begin(), world.logs.end(), [&](const std::string& line) {
        return line.rfind("error", 0) == 0 && line.find(text) != std::string::npos;
    }));
}

// The scene's piece, built turned: a drop must still land unturned.
class TurnedPiece : public engine::ObjectTemplate {
public:
    explicit TurnedPiece(std::shared_ptr<const engine::ObjectTemplate> piece) : piece_(std::move(piece)) {}
    const std::string& name() const override { return piece_->name(); }
    engine::GameObject& build(engine::Engine& e, engine::GameObject* parent) const override {
        engine::GameObject& made = piece_->build(e, parent);
        made.setLocalEulerAngles({0, 0, 40});
        return made;
    }

private:
    std::shared_ptr<const engine::ObjectTemplate> piece_;
};

}  // namespace

TEST(TobaccoDrag, PiecesLandUnderTheFingerBehindTheSourceAtItsScale) {
    using Kind = engine::PointerInput::Kind;
    GameWorld world;
    world.load(1);
    engine::GameObject& pouch = *world.engine->find("Canvas/Bench/Pile/Tobacoo");
    engine::GameObject& pile = *pouch.parent();
    pouch.setLocalScale({1.25f, 1.25f, 1});
    auto& drag = *pouch.getComponent<game::TobaccoDrag>();
    drag.targetClone = std::make_shared<TurnedPiece>(drag.targetClone);
    world.frames(1);

    const engine::Vec2 press = centreOnScreen(pouch);
    pointer(world, Kind::Down, press);
    ASSERT_EQ(pile.childCount(), 3);
    engine::GameObject& first = pile.child(0);
    EXPECT_EQ(first.position().x, worldAt(world, press).x);
    EXPECT_EQ(first.position().y, worldAt(world, press).y);
    EXPECT_EQ(first.localScale().x, 1.25f);
    EXPECT_EQ(first.localEulerAngles().z, 0.0f);

    // Dragged away: the next piece falls where the finger is when it is due, in front of nothing.
    pointer(world, Kind::Move, {press.x + 40, press.y + 60});
    const engine::Vec2 later{press.x + 150, press.y + 220};
    pointer(world, Kind::Move, later);
    world.frames(11);
    ASSERT_EQ(pile.childCount(), 4);
    EXPECT_EQ(pile.child(0).position().x, worldAt(world, later).x);
    EXPECT_EQ(pile.child(0).position().y, worldAt(world, later).y);
    EXPECT_EQ(&pile.child(1), &first);
    EXPECT_EQ(pile.child(2).name(), "Tobacoo");
    pointer(world, Kind::Up, later);
    EXPECT_EQ(pouch.localPosition().x, -255.0f) << "the pouch does not follow the finger";
}

// The drop chain is a chain of links, each testing the flag as it starts: whatever clears the
// flag (not only the finger lifting), the link already waiting still drops its piece, and the
// next one ends the chain.
TEST(TobaccoDrag, AFlagClearedMidChainStopsTheDropsAtTheNextLink) {
    using Kind = engine::PointerInput::Kind;
    GameWorld world;
    world.load(1);
    engine::GameObject& pouch = *world.engine->find("Canvas/Bench/Pile/Tobacoo");
    auto& drag = *pouch.getComponent<game::TobaccoDrag>();
    world.frames(1);
    const engine::Vec2 press = centreOnScreen(pouch);
    pointer(world, Kind::Down, press);
    pointer(world, Kind::Move, {press.x + 40, press.y + 60});  // the drag begins: the chain starts
    ASSERT_TRUE(drag.isGeneratingClones);
    world.frames(14);
    ASSERT_EQ(drag.liveCount(), 2) << "the press's piece and the first link's";
    world.frames(5);  // the second link is waiting
    drag.isGeneratingClones = false;
    world.frames(10);
    EXPECT_EQ(drag.liveCount(), 3) << "the waiting link drops without looking at the flag";
    world.frames(60);
    EXPECT_EQ(drag.liveCount(), 3) << "the next link finds the flag down and ends the chain";
    pointer(world, Kind::Up, press);
}

TEST(TobacooGenerator, CopiesKeepPlaceAndScaleAndNeverCopyThemselves) {
    GameWorld world;
    world.load(1);
    engine::GameObject& generator = *world.engine->find("Spill/Generator");
    generator.setLocalScale({2, 2, 1});
    generator.setLocalEulerAngles({0, 0, 30});
    world.frames(250);
    engine::GameObject& spill = *generator.parent();
    ASSERT_EQ(spill.childCount(), 2);
    engine::GameObject& copy = spill.child(1);
    EXPECT_EQ(copy.position().x, generator.position().x);
    EXPECT_EQ(copy.position().y, generator.position().y);
    EXPECT_EQ(copy.localScale().x, 2.0f);
    EXPECT_EQ(copy.localEulerAngles().z, 0.0f);
    EXPECT_EQ(copy.getComponent<game::TobacooGenerator>(), nullptr);
    EXPECT_EQ(copy.childCount(), generator.childCount()) << "the crumbs come along";
    world.frames(250);
    EXPECT_EQ(spill.childCount(), 3);
}

// Components whose scene left every reference empty: each missing field is one error naming it,
// then presses, steps and drops run without any further failure.
TEST(SceneData, MissingReferencesAreNamedOnceAndTheComponentsGoOn) {
    GameWorld world;
    world.load(4);
    engine::GameObject& holder = world.engine->createObject("Bare");
    auto& vape = holder.addComponent<game::VapeGameManager>();
    auto& steps = holder.addComponent<game::RollingSceneManagerScript>();
    auto& drag = holder.addComponent<game::TobaccoDrag>();
    for (const char* field : {"Filler", "smoke", "_vapeSou", "bateryFilerImg", "warningGb"})
        EXPECT_EQ(errorsContaining(
                      world, std::string("VapeGameManager at Bare: field \"") + field + "\" is not set"),
                  1)
            << field;
    for (const char* field :
         {"_textstoInd", "doneBtn", "Tobacoo", "Saliva", "_Acclerometer", "rollarPage", "rot"})
        EXPECT_EQ(errorsContaining(world,
                                   std::string("RollingSceneManagerScript at Bare: field \"") + field + "\""),
                  1)
            << field;
    EXPECT_EQ(errorsContaining(world, "TobaccoDrag at Bare: field \"targetClone\" is not set"), 1);
    const size_t reported = world.logs.size();

    vape.Speed = 0.5f;
    vape.decSpeed = 0.5f;
    vape.battervaluedec = 0.01f;
    vape.bateryvalueSpeed = 0.02f;
    vape.DownVape();
    world.frames(40);  // full bar, danger stop, its routine, empty battery
    vape.UpVape();
    vape.recharge();
    world.frames(130);  // the exhale routine
    steps.delay();
    steps.TaskDone();
    steps.TaskDone();
    world.frames(20);  // the rolling routine
    drag.forint();
    world.frames(1);

    EXPECT_EQ(vape.battervaluedec, 1.0f);
    EXPECT_EQ(steps.countTask, 0);
    const std::vector<std::string> later(world.logs.begin() + static_cast<long>(reported), world.logs.end());
    for (const auto& line : later) {
        if (line.rfind("error", 0) != 0) continue;
        // Only the lists that are really read: the moistening hint and the two pictures.
        EXPECT_NE(line.find("has 0 entries"), std::string::npos) << line;
    }
    EXPECT_EQ(errorsContaining(world, "the hint index is 1 but \"handIndication\" has 0 entries"), 1);
    EXPECT_EQ(errorsContaining(world, "the picture index is 2 but \"textsImg\" has 0 entries"), 1);
}

}  // namespace gametest
