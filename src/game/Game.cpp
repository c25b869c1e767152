// The game's component types: every subsystem registers its own list.
#include "game/Game.h"

#include "game/Subsystems.h"

namespace game {

void registerGameComponents(engine::Registry& registry) {
    registerCommonComponents(registry);
    registerMenuComponents(registry);
    registerSmokingComponents(registry);
    registerVapeComponents(registry);
    registerRollingComponents(registry);
    registerAdsComponents(registry);
    registerGadgetComponents(registry);
    registerAnalyticsComponents(registry);
    registerFeelComponents(registry);
}

}  // namespace game
