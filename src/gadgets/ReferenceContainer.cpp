#include "gadgets/ReferenceContainer.h"

#include "engine/core/Engine.h"
#include "engine/media/ui/Ui.h"

namespace game {

void ReferenceContainer::awake() {
    shared = static_cast<const GadgetRefs&>(*this);
}

float gadgetBattery() {
    return ReferenceContainer::shared.batteryFiller->fillAmount();
}

void setGadgetBattery(float value) {
    ReferenceContainer::shared.batteryFiller->setFillAmount(value);
}

bool screenIsWide(engine::Engine& engine) {
    const engine::Vec2 s = engine.device().screenSize();
    return s.y / s.x <= 1.5f;
}

void setMatchWeight(float weight) {
    if (auto* scaler = ReferenceContainer::shared.canvasScaler.get()) scaler->matchWidthOrHeight = weight;
}

}  // namespace game
