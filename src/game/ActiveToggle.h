// ActiveToggle: shows, hides or flips its own object, so buttons can open and close panels.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ActiveToggle : public engine::Component {
public:
    void Show();
    void Hide();
    void Toggle();
    void SetActive(bool active);
};

}  // namespace game
