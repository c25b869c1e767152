// One registration list per game subsystem folder; Game.cpp calls them all at start-up.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void registerCommonComponents(engine::Registry& registry);     // src/game
void registerMenuComponents(engine::Registry& registry);       // src/menu
void registerSmokingComponents(engine::Registry& registry);    // src/smoking
void registerVapeComponents(engine::Registry& registry);       // src/vape
void registerRollingComponents(engine::Registry& registry);    // src/rolling
void registerAdsComponents(engine::Registry& registry);        // src/ads
void registerGadgetComponents(engine::Registry& registry);     // src/gadgets
void registerAnalyticsComponents(engine::Registry& registry);  // src/analytics
void registerFeelComponents(engine::Registry& registry);       // src/game/feel

}  // namespace game
