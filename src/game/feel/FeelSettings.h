// The switches of the looks that follow the player (tilt, touch, breath), kept in the settings
// store beside the gadget switches. Tilt and touch are on unless switched off; the microphone
// is off until the player turns it on.
#pragma once

#include "engine/store/SettingsStore.h"

namespace game::feel {

inline constexpr const char* kTiltKey = "tiltStatus";         // 1: flames and smoke follow gravity
inline constexpr const char* kTouchKey = "smokeTouchStatus";  // 1: a finger stirs the smoke
inline constexpr const char* kMicKey = "micStatus";           // 1: the microphone hears breath

inline bool tiltOn(const engine::SettingsStore& s) {
    return s.getInt(kTiltKey, 1) == 1;
}
inline bool touchOn(const engine::SettingsStore& s) {
    return s.getInt(kTouchKey, 1) == 1;
}
inline bool micOn(const engine::SettingsStore& s) {
    return s.getInt(kMicKey, 0) == 1;
}

}  // namespace game::feel
