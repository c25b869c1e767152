// GamePlayManager: one product's controller in the smoking scene. Every frame it burns the
// cigarette or cigar down, moves its ember glow and fills the draw bar; a full bar is the danger
// stop. A pipe has a battery bar instead of burning. All amounts are per frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class Image;
class ParticleSystem;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

class GamePlayManager : public engine::Component {
public:
    static engine::Ref<GamePlayManager> instance;  // the controller of the variant on screen

    bool isPipe = false;  // battery bar, no burning, no glow
    bool isBurn = true;   // burning is on until the product is used up

    // --- burning (burn position = local y of the burn mask, world units)
    float ValueToDec = 0.0f;                  // current burn position
    float burningSpeed = 0.0f;                // decrease per frame while idle
    float fastSpeed = 0.0f;                   // decrease per frame while drawn
    float endValue = 0.0f;                    // used up at or below this position
    engine::Ref<engine::GameObject> maskCig;  // the burn mask
    engine::Vec3 valuesPos{};                 // x and z of the mask's local position

    // --- ember glow (alpha of the burning tip, 0.3..0.9)
    bool isFast = false;           // run-time: a cigarette or cigar is being drawn
    bool isBurningEffect = false;  // run-time: the glow is rising
    float valueBurn = 0.3f;
    float speed = 0.0f;  // glow change per frame
    engine::Ref<engine::SpriteRenderer> BurnSprite;

    // --- draw bar (0..1)
    engine::Ref<engine::Image> Filler;  // its object carries the danger animation controller
    float valueToFill = 0.0f;
    float Speed = 0.0f;         // increase per frame while drawn
    float decSpeed = 0.0f;      // decrease per frame while not drawn
    bool dangerToStop = false;  // run-time: the danger stop is on
    bool ispipeIn = false;      // run-time: the pipe is being drawn

    // --- pipe battery (0..1)
    engine::Ref<engine::GameObject> uiBAr;  // the pipe's bar group
    float battervaluedec = 1.0f;
    float bateryvalueSpeed = 0.0f;  // decrease per frame while drawn
    engine::Ref<engine::Image> bateryFilerImg;
    bool isCheckBattery = false;  // run-time: the battery bar is draining

    // --- effects
    engine::Ref<engine::ParticleSystem> smokePart;  // steady smoke from the tip
    engine::Ref<engine::ParticleSystem> smoke2;     // exhaled puff
    engine::Ref<engine::AudioSource> _CigSound;     // draw sound
    engine::Ref<engine::GameObject> opsPanel;       // shown when used up
    // The panel's title, and what it says once the product is used up (else it reads as a pause).
    engine::Ref<engine::Text> opsTitle;
    std::string finishedTitle;

    void OnDownCigret();
    void OnUpCigret();

    engine::Routine delayfordanger();  // 0.5 s into the danger stop: the draw is cut off
    engine::Routine delay();           // 2 s after a release: the exhaled puff stops

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void burnStep();
    void glowStep();
    void fillStep();
    void batteryStep();
    void usedUp();
};

}  // namespace game
