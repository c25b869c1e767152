/*
 * Reads and flips the gadget settings, holding no state of its own. The Set...Status calls take no
 * value: each inverts what is stored, so calling one twice restores the setting.
 */
#include "gadgets/PreferenceManager.h"

#include "engine/store/SettingsStore.h"

namespace game {

namespace {
// A key not stored yet counts as its default, which must match the one in the getter. With
// soundStatus absent, the first flip reads 1 and stores 0; with photoSafeStatus absent it reads 0
// and stores 1. Any other non-zero value becomes 0.
void flip(engine::SettingsStore& s, const std::string& key, int defaultValue) {
    s.setInt(key, s.getInt(key, defaultValue) == 0 ? 1 : 0);
}
}  // namespace

// Stores the index unchecked; ItemParentManager::SetItemActive tests the range when it is used.
void PreferenceManager::SetCurrentItemInd(engine::SettingsStore& s, int i) {
    s.setInt(currentItem, i);
}
int PreferenceManager::GetCurrentItemInd(const engine::SettingsStore& s) {
    return s.getInt(currentItem, 0);
}
int PreferenceManager::GetSoundStatus(const engine::SettingsStore& s) {
    return s.getInt(soundStatus, 1);
}
int PreferenceManager::GetHapticsStatus(const engine::SettingsStore& s) {
    return s.getInt(hapticStatus, 1);
}
int PreferenceManager::GetFlashStatus(const engine::SettingsStore& s) {
    return s.getInt(flashStatus, 1);
}
int PreferenceManager::GetPhotoSafeStatus(const engine::SettingsStore& s) {
    return s.getInt(photoSafeStatus, 0);
}
void PreferenceManager::SetSoundStatus(engine::SettingsStore& s) {
    flip(s, soundStatus, 1);
}
void PreferenceManager::SetHapticsStatus(engine::SettingsStore& s) {
    flip(s, hapticStatus, 1);
}
void PreferenceManager::SetFlashStatus(engine::SettingsStore& s) {
    flip(s, flashStatus, 1);
}
void PreferenceManager::SetPhotoSafeStatus(engine::SettingsStore& s) {
    flip(s, photoSafeStatus, 0);
}

}  // namespace game
