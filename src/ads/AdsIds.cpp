#include "ads/AdsIds.h"

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"

namespace game {

engine::Ref<AdsIds> AdsIds::instance;

void AdsIds::awake() {
    // The gates are written by every copy, a duplicate too, and never cleared: once a device is
    // known to be small it stays gated in later runs.
    const int memoryMB = engine().device().systemMemoryMB();
    auto& settings = engine().settings();
    if (memoryMB <= 1024) {
        settings.setInt("NoAds", 1);
        settings.setInt("MaxAdStop", 1);
    }
    if (memoryMB <= 2048) settings.setInt("MaxAdStop", 1);

    if (!instance) {
        instance = this;
    } else {
        engine().destroy(gameObject());  // with the pacer copy that sits next to it
    }
    engine().dontDestroyOnLoad(gameObject());
}

void AdsIds::onDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace game
