/*
 * Counts frames in update and, when the count is full, has copyObject duplicate the generator's
 * own object, strip the generator from the duplicate and record it in copies_. The same call then
 * trims that list from its oldest end.
 */
#include "rolling/TobacooGenerator.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

namespace {
constexpr float kFrameStep = 0.001f;
constexpr float kCopyAt = 0.25f;  // in single precision the 250th step reaches it
}  // namespace

void TobacooGenerator::update() {
    // Switching off holds the count instead of clearing it: stopped after 100 frames, it needs
    // about 150 more once switched on again.
    if (!isGeneratingClones) return;
    timeGap += kFrameStep;
    if (timeGap < kCopyAt) return;
    timeGap = 0.0f;
    copyObject();
}

void TobacooGenerator::copyObject() {
    engine::GameObject& self = gameObject();
    const engine::Vec3 at = self.position();
    engine::GameObject& copy = engine().instantiate(self);
    copy.setPosition(at);
    copy.setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    for (TobacooGenerator* generator : copy.getComponents<TobacooGenerator>()) engine().destroy(*generator);
    copy.setParent(self.parent(), true);
    copy.setLocalScale(self.localScale());
    copies_.emplace_back(&copy);
    const size_t ceiling = static_cast<size_t>(std::max(maxCopies, 1));
    // With maxCopies 40, the 41st copy destroys the first; a limit of 0 or less acts as 1.
    while (!copies_.empty() && (!copies_.front() || copies_.size() > ceiling)) {
        if (engine::GameObject* oldest = copies_.front().get()) engine().destroy(*oldest);
        copies_.pop_front();
    }
}

int TobacooGenerator::liveCount() const {
    return static_cast<int>(
        std::count_if(copies_.begin(), copies_.end(), [](const auto& c) { return bool(c); }));
}

}  // namespace game
