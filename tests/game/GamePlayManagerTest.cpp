// The smoking controller without its one-shot sound manager: the release and the danger stop do
// all their other steps, as a call through an empty static instance does nothing.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/media/fx/ParticleSystem.h"
#include "smoking/GamePlayManager.h"
#include "smoking/VapeSoundManager.h"

namespace gametest {

TEST(GamePlayManager, WithoutSoundManagerReleaseAndDangerStopStillRun) {
    GameWorld world;
    world.load(2);
    ASSERT_TRUE(game::VapeSoundManager::inst);
    world.engine->destroy(game::VapeSoundManager::inst->gameObject());
    world.frames(1);
    ASSERT_FALSE(game::VapeSoundManager::inst);
    game::GamePlayManager& gm = *game::GamePlayManager::instance;

    gm.OnDownCigret();
    world.frames(1);
    gm.OnUpCigret();
    EXPECT_TRUE(gm.smoke2->isEmitting()) << "the exhaled puff starts after the missing clip";
    world.frames(121);
    EXPECT_FALSE(gm.smoke2->isEmitting()) << "and its routine stops it 2 s later";

    gm.Speed = 1.0f;
    gm.OnDownCigret();
    world.frames(1);
    ASSERT_TRUE(gm.dangerToStop);
    world.frames(31);
    EXPECT_FALSE(gm.isFast);
    for (const auto& line : world.logs) EXPECT_NE(line.rfind("error", 0), 0u) << line;
}

}  // namespace gametest
