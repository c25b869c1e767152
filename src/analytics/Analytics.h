// Analytics: starts the game-analytics service once per run and keeps itself alive across scene
// loads; every later copy removes its own object before doing anything else.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Analytics : public engine::Component {
public:
    static engine::Ref<Analytics> inst;  // the first one created

    void awake() override;
};

}  // namespace game
