// StopAnima: restarts the animation controller on its object from its initial state at every
// enable; Stop() freezes it where it is.
#pragma once

#include "engine/core/Component.h"

namespace game {

class StopAnima : public engine::Component {
public:
    void onEnable() override;
    void Stop();
};

}  // namespace game
