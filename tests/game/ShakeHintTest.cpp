// Where no motion sensor gives the shakes, the lighter's message says how to shake with the keys
// or the mouse; a sensor, or another gadget's message, leaves it out.
#include <gtest/gtest.h>

#include "GadgetWorld.h"
#include "engine/media/ui/Ui.h"

namespace gametest {

TEST(ShakeHint, ShownForTheLightersOnlyWhereThereIsNoSensor) {
    struct Case {
        bool sensor;
        int item;
        bool shown;
    } cases[] = {{false, GadgetWorld::kBrass, true},
                 {true, GadgetWorld::kBrass, false},
                 {false, GadgetWorld::kNightPatrol, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensor) + " " + std::to_string(c.item));
        GadgetWorld w;
        w.device.accelerometer = c.sensor;
        w.choose(c.item);
        w.frames(2);
        EXPECT_EQ(w.get<engine::Text>("Gameplay/HUD/Message/KeysHint").enabled(), c.shown);
    }
}

}  // namespace gametest
