// ItemManager: base of every gadget (lighter, taser, trimmer). Press and release come from the
// gameplay touch area; a press is taken once until its release. While pressed, tasers and
// trimmers drain the shared battery by a fixed amount per frame and stop by themselves when it
// is empty (lighters drain through their own controller).
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ItemManager : public engine::Component {
public:
    static constexpr float kDrainPerFrame = 0.004f;

    bool isItemTapped = false;
    engine::Sprite defaultSprite;  // shown again on release
    engine::AudioClip clip;        // the item's looping sound
    bool isLighter = false;
    float flashDelay = 0.55f;  // seconds before the torch strobes every frame

    void OnItemPressed();
    void OnItemReleased();

    virtual void OnTapped() = 0;
    virtual void OnReleased() = 0;
    virtual void OnBackPressed() = 0;

    void awake() override;
    void onEnable() override;
    void update() override;  // the base per-frame step: drain while pressed

protected:
    engine::Ref<engine::Animator> animator;  // the item's own animation, runs while pressed
    engine::Ref<engine::SpriteRenderer> sr;
};

}  // namespace game
