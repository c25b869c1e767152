// The scene files build with every field they name, and the scene loads run
// their start-up without a logged failure.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "menu/Selection.h"

namespace gametest {

TEST(GameSceneFiles, MenuAndSmokingSceneLoadWithoutErrors) {
    GameWorld world;
    EXPECT_NO_THROW(world.scenes->checkAll(world.registry));
    world.load(0);
    world.frames(240);  // past the splash panel
    world.load(2);
    world.frames(60);
    for (const auto& line : world.logs) EXPECT_NE(line.rfind("error", 0), 0u) << line;
}

TEST(GameSceneFiles, VapeAndRollingScenesLoadWithoutErrors) {
    GameWorld world;
    for (int model = 0; model < 4; ++model) {
        game::Selection::vapessel = model;
        world.load(4);
        world.frames(30);
    }
    world.load(1);
    world.frames(600);  // the crumb generator copies itself twice
    for (const auto& line : world.logs) EXPECT_NE(line.rfind("error", 0), 0u) << line;
}

}  // namespace gametest
