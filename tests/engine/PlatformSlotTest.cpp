// The platform slot: a service the app attached, or the do-nothing default, per engine; slots go
// with the engine after its objects, newest first; each type has a slot of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlotTwin.h"
#include "platform/Platform.h"
#include "platform/Torch.h"
#include "support/CoreFixtures.h"

namespace {

struct CountingTorch : platform::Torch {
    std::vector<bool>* calls;
    explicit CountingTorch(std::vector<bool>* c) : calls(c) {}
    bool set(bool on, std::string&) override {
        calls->push_back(on);
        return true;
    }
    bool available() const override { return true; }
};

struct Order {
    std::vector<std::string>* log;
    std::string name;
    ~Order() { log->push_back(name); }
};
struct First : Order {};
struct Second : Order {};

struct Twin {  // SlotTwin.cpp has a type of this name too
    int value;
};

}  // namespace

TEST(PlatformSlot, DefaultUntilAttachedAndEachEngineHasItsOwn) {
    coretest::CoreWorld a, b;
    std::string error;
    EXPECT_FALSE(platform::service<platform::Torch>(*a.engine).available());
    std::vector<bool> calls;
    platform::attach<platform::Torch>(*a.engine, std::make_unique<CountingTorch>(&calls));
    EXPECT_TRUE(platform::service<platform::Torch>(*a.engine).set(true, error));
    EXPECT_FALSE(platform::service<platform::Torch>(*b.engine).available());
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST(PlatformSlot, SlotsAreDestroyedNewestFirst) {
    std::vector<std::string> log;
    {
        coretest::CoreWorld w;
        w.engine->setSlot(std::make_unique<First>(First{{&log, "first"}}));
        w.engine->setSlot(std::make_unique<Second>(Second{{&log, "second"}}));
        log.clear();  // the temporaries' copies
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

// Two types of one name, each of its own file, and a replaced slot: each lookup finds its own
// type's latest value, and nothing for a type never set, however many slots there are.
TEST(PlatformSlot, EachTypeHasItsOwnSlotEvenWhenNamedLikeAnother) {
    coretest::CoreWorld w;
    EXPECT_EQ(w.engine->slot<Twin>(), nullptr);
    EXPECT_EQ(slottest::twinElsewhere(*w.engine), -1);
    w.engine->setSlot(std::make_unique<Twin>(Twin{1}));
    EXPECT_EQ(slottest::twinElsewhere(*w.engine), -1);
    slottest::setTwinElsewhere(*w.engine, 2);
    w.engine->setSlot(std::make_unique<Twin>(Twin{3}));
    ASSERT_NE(w.engine->slot<Twin>(), nullptr);
    EXPECT_EQ(w.engine->slot<Twin>()->value, 3);
    EXPECT_EQ(slottest::twinElsewhere(*w.engine), 2);
    EXPECT_EQ(w.engine->slot<First>(), nullptr);
}
