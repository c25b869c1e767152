/*
 * The first component to awake claims the static reference and then starts the service, while a
 * copy that finds it taken destroys its own object and returns. A service that refuses or throws
 * costs a warning, and the component stays.
 */
#include "analytics/Analytics.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/GameAnalytics.h"
#include "platform/Platform.h"

namespace game {

engine::Ref<Analytics> Analytics::inst;

void Analytics::awake() {
    if (inst && inst.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    inst = this;
    engine().dontDestroyOnLoad(gameObject());
    try {
        if (!platform::service<platform::GameAnalytics>(engine()).initialize())
            log().warning("Analytics: the game-analytics service refused to start");
    } catch (const std::exception& e) {
        log().warning(std::string("Analytics: the game-analytics service failed to start: ") + e.what());
    }
}

}  // namespace game
