// The game's component types, registered once at start-up.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void registerGameComponents(engine::Registry& registry);

}  // namespace game
