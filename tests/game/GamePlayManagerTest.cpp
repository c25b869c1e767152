// The smoking controller with its one-shot sounds missing (no sound manager, or a manager with
// too few clips): the release and the danger stop do all their other steps.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/media/fx/ParticleSystem.h"
#include "smoking/GamePlayManager.h"
#include "smoking/VapeSoundManager.h"

namespace gametest {

TEST(GamePlayManager, WithoutItsClipsReleaseAndDangerStopStillRun) {
    struct Case {
        const char* what;
        bool dropManager;  // else the manager keeps only clip 0
        int errors;        // the missing exhale clip is reported once, at the first release
    } cases[] = {{"no sound manager", true, 0}, {"only the danger clip", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameWorld world;
        world.load(2);
        ASSERT_TRUE(game::VapeSoundManager::inst);
        if (c.dropManager) {
            world.engine->destroy(game::VapeSoundManager::inst->gameObject());
        } else {
            game::VapeSoundManager::inst->clips.resize(1);
        }
        world.frames(1);
        ASSERT_EQ(static_cast<bool>(game::VapeSoundManager::inst), !c.dropManager);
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
        int errors = 0;
        for (const auto& line : world.logs) errors += line.rfind("error", 0) == 0 ? 1 : 0;
        EXPECT_EQ(errors, c.errors);
        if (c.errors) {
            EXPECT_EQ(world.count("error: VapeSoundManager at Sounds: num is 1 but \"clips\" has 1 entry"),
                      1);
        }
    }
}

}  // namespace gametest
