// AcclerometerLighter: the shake detector wired to a lighter's cap. Each detected shake flips
// the chosen lighter's cap animation between open and closed; repeats while the animation
// runs only re-arm it. Asleep while the battery warning is up.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "smoking/ShakeDetector.h"

namespace game {

class Lighter;

class AcclerometerLighter : public engine::Component, public ShakeDetector {
public:
    std::vector<engine::Ref<Lighter>> item;     // the lighters a shake can act on
    static inline int itemSel = 0;              // which of them, set by the collection views
    static inline bool isShakePlaying = false;  // a shake-driven cap animation is running

    void ActionToRunWhenShakingDevice2();  // the shake toggle
    void LightUp();                        // lights the chosen lighter without its cap
    // Closes L's open cap as the shake toggle does, so the flame goes out when the cap shuts and
    // the next opening lights it again (a breath blowing the lighter out). False when the cap is
    // not open or a cap animation is already running.
    static bool CloseCap(Lighter& L);

    void start() override;
    void update() override;

private:
    Lighter* chosen();
};

}  // namespace game
