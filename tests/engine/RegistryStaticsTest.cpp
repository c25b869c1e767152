// Class-wide fields: one call of the registry puts every one back to the value it held when the
// process first registered it, whatever runs (or earlier tests) did to it since.
#include <gtest/gtest.h>

#include <vector>

#include "support/CoreFixtures.h"

namespace {

struct Tally : engine::Component {
    static inline int count = 3;
    static inline bool shown = true;
    static inline std::string label = "start";
    static inline engine::Ref<coretest::CoreRecorder> last;
    static inline std::vector<int> made;  // no field: registered for the reset only
};

void registerTally(engine::Registry& registry) {
    registry.add<Tally>("Tally")
        .staticField("count", &Tally::count)
        .staticField("shown", &Tally::shown)
        .staticField("label", &Tally::label)
        .staticField("last", &Tally::last)
        .staticState(&Tally::made);
}

TEST(RegistryStatics, ResetPutsBackTheValuesOfTheFirstRegistration) {
    coretest::CoreWorld w;
    registerTally(w.registry);
    w.scenes.scenes[0] = [&](engine::Engine&) { w.object("A"); };
    w.engine->loadScene(0);
    w.frame();
    auto change = [&] {
        Tally::count = 9;
        Tally::shown = false;
        Tally::label = "changed";
        Tally::last = w.engine->find("A")->getComponent<coretest::CoreRecorder>();
        Tally::made.push_back(1);
    };
    auto expectFirstValues = [](const char* when) {
        EXPECT_EQ(Tally::count, 3) << when;
        EXPECT_TRUE(Tally::shown) << when;
        EXPECT_EQ(Tally::label, "start") << when;
        EXPECT_FALSE(Tally::last) << when;
        EXPECT_TRUE(Tally::made.empty()) << when;
    };
    change();
    w.registry.resetStatics();
    expectFirstValues("same registry");

    change();  // a registry made afterwards (each test makes its own) knows the first values
    engine::Registry later;
    registerTally(later);
    later.resetStatics();
    expectFirstValues("later registry");
}

}  // namespace
