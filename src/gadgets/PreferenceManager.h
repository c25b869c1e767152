// PreferenceManager: the gadget collection's settings in the settings store, all integers. The
// toggles flip between 1 and 0 and store nothing else.
#pragma once

#include <string>

namespace engine {
class SettingsStore;
}

namespace game {

struct PreferenceManager {
    static inline const std::string currentItem = "currentItem";    // chosen gadget, default 0
    static inline const std::string soundStatus = "soundStatus";    // sounds on, default 1
    static inline const std::string hapticStatus = "hapticStatus";  // haptics on, default 1
    static inline const std::string flashStatus = "flashStatus";    // torch flashes allowed, default 1
    // Limit every strobe (torch and flicker overlays) to three flashes a second, for users who
    // are sensitive to flashing light. Off by default.
    static inline const std::string photoSafeStatus = "photoSafeStatus";

    static void SetCurrentItemInd(engine::SettingsStore& s, int i);
    static int GetCurrentItemInd(const engine::SettingsStore& s);
    static int GetSoundStatus(const engine::SettingsStore& s);
    static int GetHapticsStatus(const engine::SettingsStore& s);
    static int GetFlashStatus(const engine::SettingsStore& s);
    static int GetPhotoSafeStatus(const engine::SettingsStore& s);
    static void SetSoundStatus(engine::SettingsStore& s);
    static void SetHapticsStatus(engine::SettingsStore& s);
    static void SetFlashStatus(engine::SettingsStore& s);
    static void SetPhotoSafeStatus(engine::SettingsStore& s);
};

}  // namespace game
