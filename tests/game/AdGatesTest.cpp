// The ad gates written from the device's memory size, and the app-wide object that a second
// load of the menu must not duplicate.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "ads/AdCaller.h"
#include "ads/AdsIds.h"

namespace gametest {

TEST(AdGates, MemorySizeSwitchesNetworksOff) {
    struct Case {
        int memoryMB;
        int noAds, maxAdStop;  // -1: key not written
    } cases[] = {{512, 1, 1}, {1024, 1, 1}, {1025, -1, 1}, {1536, -1, 1}, {2048, -1, 1}, {2049, -1, -1}};
    for (const Case& c : cases) {
        GameWorld world(c.memoryMB);
        world.load(0);
        auto read = [&](const char* key) {
            return world.store->hasKey(key) ? world.store->getInt(key, 0) : -1;
        };
        EXPECT_EQ(read("NoAds"), c.noAds) << c.memoryMB << " MB";
        EXPECT_EQ(read("MaxAdStop"), c.maxAdStop) << c.memoryMB << " MB";
    }
}

TEST(AdGates, SecondMenuLoadLeavesOneWorkingGateAndPacer) {
    GameWorld world;
    world.load(0);
    game::AdCaller* first = game::AdCaller::_inst.get();
    ASSERT_NE(first, nullptr);
    first->callads();  // the cooldown must survive the reload
    world.load(2);
    world.load(0);
    world.frames(2);

    EXPECT_EQ(world.engine->findAll<game::AdsIds>().size(), 1u);
    ASSERT_EQ(world.engine->findAll<game::AdCaller>().size(), 1u);
    EXPECT_EQ(game::AdCaller::_inst.get(), first);
    EXPECT_EQ(game::AdsIds::instance->gameObject().getComponent<game::AdCaller>(), first);
    first->callads();
    EXPECT_EQ(world.count("info: wait 30 sec for ad"), 1);
    world.frames(30 * 60 + 1);
    first->callads();
    EXPECT_EQ(world.count("info: show int ad"), 2);
}

}  // namespace gametest
