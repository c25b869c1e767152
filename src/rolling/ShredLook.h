// ShredLook: gives each copy of a tobacco piece, droplet or crumb a look of its own when it is
// made: one of a few sprites, a turn, a small offset and a size, from the run's seeded random
// source (so a seeded run looks the same every time). It sits on a child of the piece, so the
// piece itself keeps the position and the unturned placement it was dropped with. Its work done,
// it disables itself.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class ShredLook : public engine::Component {
public:
    std::vector<engine::Sprite> sprites;  // one is picked for the SpriteRenderer here
    float turn = 180.0f;                  // degrees either way
    float scatter = 0.0f;                 // world units either way, on each axis
    float sizeMin = 1.0f;                 // scale factor range
    float sizeMax = 1.0f;

    void awake() override;
};

}  // namespace game
