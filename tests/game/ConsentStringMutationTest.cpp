// The consent component's reading of the stored purpose string over a fixed number of mutated
// strings: never a crash or a read past the end, every string not of '0' and '1' logged and
// handed off as a denial, and the decision always the rule's.
#include <gtest/gtest.h>

#include "ServiceFakes.h"
#include "ads/UmpManager.h"
#include "support/Mutator.h"

namespace gametest {
namespace {

TEST(ConsentStringMutation, EveryStoredStringGivesTheRulesDecisionOrADenial) {
    ServiceWorld world;
    world.load(0);
    world.consent->updated(std::nullopt);
    world.consent->loaded(1, std::nullopt);
    game::UmpManager& ump = *world.engine->findAll<game::UmpManager>().at(0);
    testsupport::Mutator mutator(
        {"11110010110", "11000010110", "00000000000", "1", "111111111111111111", "10"},
        {"0", "1", "11", "00", std::string(1, '\0'), "\xff", " ", "2", "\n"}, 1, 600);
    for (int i = 0; i < 50000; ++i) {
        const std::string stored = mutator.next();
        world.preferences->stored = stored;
        world.analytics->consents.clear();
        world.takeLogs();
        world.consent->dismissed(std::nullopt);
        world.consent->loaded(1, std::nullopt);  // the reload shows the form again
        const std::vector<std::string> logs = world.takeLogs();
        if (stored.empty()) {
            ASSERT_TRUE(world.analytics->consents.empty());
            continue;
        }
        ASSERT_EQ(world.analytics->consents.size(), 1u);
        const bool clean = stored.find_first_not_of("01") == std::string::npos;
        std::array<char, 11> p{};
        p.fill('0');
        for (size_t k = 0; clean && k < std::min<size_t>(stored.size(), 11); ++k) p[k] = stored[k];
        ASSERT_EQ(ump.purposes(), std::string(p.data(), 11)) << stored;
        ASSERT_EQ(ump.decision(), std::string(1, game::UmpManager::decide(p)));
        if (!clean) {
            ASSERT_EQ(ump.decision(), "0");
            ASSERT_EQ(logs.size(), 2u);
            ASSERT_EQ(logs[1].rfind("error: UmpManager:", 0), 0u);
        } else {
            ASSERT_EQ(logs.size(), 1 + std::min<size_t>(stored.size(), 11));
        }
    }
}

}  // namespace
}  // namespace gametest
