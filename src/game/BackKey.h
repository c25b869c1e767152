// BackKey: where the platform's back key (Escape, a phone's back key or gesture) goes in a scene.
// Each level of the interface that can be left has one: on the level's own back or home button
// (the key then clicks it, sound and all) or, where the level has no such button always on
// screen, on an object that lives as long as the level, with the bindings to run in `onBack`.
// Of the live ones the highest `order` takes the key (the deepest level on screen); when none is
// live the key is left untaken and the app closes, as a phone app does at its top level.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Event.h"

namespace game {

class BackKey : public engine::Component {
public:
    int order = 0;
    engine::Event onBack;  // empty: click the Button on this object

    void update() override;

private:
    bool canAct() const;
    void act();
};

}  // namespace game
