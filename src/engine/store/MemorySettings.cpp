// The settings store in memory. Nothing it holds outlives the run, so no write counts as
// stored.
#include "engine/store/SettingsStore.h"

namespace engine {

// Looks among the integers only: a key written by setString still gives the default.
int MemorySettingsStore::getInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void MemorySettingsStore::setInt(const std::string& key, int value) {
    ints_[key] = value;
    // Told after the map changes, so an observer reading the key back gets the new value.
    notify("set", key, std::to_string(value), false, false);
}

bool MemorySettingsStore::hasKey(const std::string& key) const {
    return ints_.count(key) > 0;
}

void MemorySettingsStore::deleteAll() {
    ints_.clear();
    strings_.clear();
    // One call covers both maps, and it comes even when they were already empty.
    notify("delete_all", "", "", false, false);
}

// A stored empty string comes back as a value; only an absent key gives nullopt.
std::optional<std::string> MemorySettingsStore::getString(const std::string& key) const {
    auto it = strings_.find(key);
    if (it == strings_.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsStore::setString(const std::string& key, const std::string& value) {
    strings_[key] = value;
    notify("set", key, value, true, false);
}

std::unique_ptr<SettingsStore> makeMemorySettings() {
    return std::make_unique<MemorySettingsStore>();
}

}  // namespace engine
