#include "game/feel/BreathDetector.h"

#include <algorithm>
#include <cmath>

namespace game::feel {

float BreathDetector::strength() const {
    if (levelTime_ <= 0.0f) return 0.0f;
    const float mean = static_cast<float>(levelSum_ / levelTime_);
    // 0 at the threshold, 1 at a level of 0.5 (a hard blow straight at the microphone).
    return std::clamp((mean - minLevel) / (0.5f - minLevel), 0.0f, 1.0f);
}

void BreathDetector::adapt(float level, float seconds, float riseSeconds) {
    const float tau = level < floor_ ? floorFall : riseSeconds;
    floor_ += (level - floor_) * (1.0f - std::exp(-seconds / tau));
}

BreathDetector::Event BreathDetector::feed(float level, float seconds) {
    if (!(level >= 0.0f) || !(seconds > 0.0f)) return Event::None;  // NaN or nothing heard
    level = std::min(level, 1.0f);
    if (!seeded_) {
        floor_ = level;
        seeded_ = true;
    }
    const bool clipped = level >= clipLevel;
    const float on = std::max(minLevel, floor_ * onRatio);
    const float off = std::max(minLevel * 0.8f, floor_ * offRatio);
    const bool loud = !clipped && level >= (loud_ ? off : on);

    Event event = Event::None;
    if (loud) {
        if (!loud_) {  // a new sound starts
            length_ = 0.0f;
            levelSum_ = 0.0;
            levelTime_ = 0.0f;
        }
        loud_ = true;
        quiet_ = 0.0f;
        length_ += seconds;
        levelSum_ += static_cast<double>(level) * seconds;
        levelTime_ += seconds;
        if (!active_ && length_ >= minSeconds) {
            active_ = true;
            event = Event::Began;
        }
        // The floor hardly moves under a sound, yet enough that a steady loud room (a fan
        // blowing on the phone) stops counting as breath after a few seconds.
        adapt(level, seconds, floorRise * 4.0f);
        return event;
    }
    adapt(level, seconds, floorRise);
    if (!loud_) return Event::None;
    quiet_ += seconds;
    if (quiet_ <= gapSeconds && !clipped) {
        length_ += seconds;
        return Event::None;
    }
    loud_ = false;
    if (active_) {
        active_ = false;
        length_ -= std::max(0.0f, quiet_ - seconds);  // the forgiven dip was not breath
        return Event::Ended;
    }
    return Event::None;
}

}  // namespace game::feel
