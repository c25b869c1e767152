#include "rolling/ShredLook.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"

namespace game {

void ShredLook::awake() {
    engine::Random& random = engine().random();
    engine::GameObject& self = gameObject();
    if (!sprites.empty()) {
        const int pick = random.range(0, static_cast<int>(sprites.size()));
        if (auto* renderer = self.getComponent<engine::SpriteRenderer>())
            renderer->setSprite(sprites[static_cast<size_t>(pick)]);
    }
    const float angle = random.range(-turn, turn);
    const float dx = random.range(-scatter, scatter), dy = random.range(-scatter, scatter);
    const float size = random.range(sizeMin, sizeMax);
    self.setLocalEulerAngles({0.0f, 0.0f, angle});
    self.setLocalPosition({dx, dy, 0.0f});
    self.setLocalScale({size, size, 1.0f});
    // Nothing more to do: off the engine's per-frame lists, since a pile holds hundreds of these.
    setEnabled(false);
}

}  // namespace game
