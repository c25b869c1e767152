// CheckVapes: shows the vape model chosen in the menu and marks the selection as a vape visit,
// so the menu reopens on the vape panel afterwards.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class CheckVapes : public engine::Component {
public:
    // One object per model, in the order of the menu's vape indices; the chosen one is shown,
    // the others keep the state the scene gives them.
    std::vector<engine::Ref<engine::GameObject>> vapes;

    void awake() override;
};

}  // namespace game
