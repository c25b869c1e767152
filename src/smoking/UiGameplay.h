// UiGameplay: the smoking scene's interface. Shows the product variant the menu asked for,
// records which product this visit shows, forwards the inhale button and takes the user home.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class UiGameplay : public engine::Component {
public:
    // The variants, inactive as loaded: 0 cigarette, 1 cigar, 2 pipe, 3 hand-rolled cigarette.
    std::vector<engine::Ref<engine::GameObject>> smokeType;

    void DownBtn();
    void UpBtn();
    void home();

    void awake() override;

private:
    void showVariant();
};

}  // namespace game
