/*
 * Keeps one entry per holder and counts the game as paused while there is one; listeners hear only
 * of the first hold and the last release, so a second holder joining or leaving early is silent.
 */
#include "engine/core/Pause.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Pause& Pause::of(Engine& engine) {
    if (Pause* p = engine.slot<Pause>()) return *p;
    return engine.setSlot<Pause>(std::make_unique<Pause>());
}

// Only looks the slot up, so asking never creates a Pause.
bool Pause::on(const Engine& engine) {
    const Pause* p = engine.slot<Pause>();
    return p && p->paused();
}

void Pause::hold(const void* holder, std::string why) {
    if (std::any_of(holders_.begin(), holders_.end(), [holder](const Holder& h) { return h.key == holder; }))
        return;
    holders_.push_back({holder, std::move(why)});
    if (holders_.size() == 1) tell(true, holders_.front().why);
}

void Pause::release(const void* holder) {
    auto it =
        std::find_if(holders_.begin(), holders_.end(), [holder](const Holder& h) { return h.key == holder; });
    if (it == holders_.end()) return;
    // Copied because the erase destroys the entry that owns the text.
    const std::string why = it->why;
    holders_.erase(it);
    if (holders_.empty()) tell(false, why);
}

void Pause::tell(bool paused, const std::string& why) {
    // A listener may add another; the new one hears from the next change on.
    for (size_t i = 0, n = listeners_.size(); i < n; ++i) listeners_[i](paused, why);
}

}  // namespace engine
