// VapeGameManager: the vape scene's puffing. Holding the vape button fills the inhale bar, plays
// the inhale sound and drains the battery; releasing exhales a cloud for 2 s while the bar drains.
// A full bar is the danger stop: presses and releases are ignored until the bar is empty again.
// An empty battery shows the warning panel and the large banner until a recharge. All amounts
// are per frame, in single precision.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

class VapeGameManager : public engine::Component {
public:
    // --- inhale bar (0..1)
    engine::Ref<engine::Image> Filler;  // its object carries the danger animation controller
    float Speed = 0.0f;                 // fill gained per frame while inhaling
    float valueToFill = 0.0f;
    float decSpeed = 0.0f;  // fill lost per frame while not inhaling
    bool toStop = false;    // an inhale is in progress
    bool dangerStop = false;

    // --- effects
    engine::Ref<engine::ParticleSystem> smoke;  // the exhaled cloud
    engine::Ref<engine::AudioSource> _vapeSou;  // the inhale sound

    // --- battery (1 full, 0 empty; may end slightly below 0)
    float battervaluedec = 0.0f;
    float bateryvalueSpeed = 0.0f;  // lost per frame while draining
    engine::Ref<engine::Image> bateryFilerImg;
    bool isCheckBattery = false;                // draining
    engine::Ref<engine::GameObject> warningGb;  // the empty-battery warning panel

    void DownVape();
    void UpVape();
    void home();
    void recharge();

    engine::Routine delayfordanger();  // 0.5 s into the danger stop: the inhale is cut off
    engine::Routine delay();           // 2 s after a release: the cloud stops

    void awake() override;
    void update() override;

private:
    void fillStep();
    void batteryStep();
    void drawFill();
    void setDangerAnimation(bool on);
};

}  // namespace game
