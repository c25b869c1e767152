// The analytics subsystem's component list.
#include "analytics/Analytics.h"
#include "analytics/FirebaseManager.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"

namespace game {

// Each string is the name a member is registered under, and it can differ from the C++ name, as
// `_firebaseInitialized` does for `firebaseInitialized`. The casts pin the overload taking one
// string, because a bare address of an overloaded method would leave the template argument
// undecided.
void registerAnalyticsComponents(engine::Registry& registry) {
    registry.add<FirebaseManager>("FirebaseManager")
        .staticField("Instance", &FirebaseManager::Instance)
        .staticField("TakeAdTimer", &FirebaseManager::TakeAdTimer)
        .staticField("remoteTime", &FirebaseManager::remoteTime)
        .readOnly("_firebaseInitialized", &FirebaseManager::firebaseInitialized)
        .op("SendFirebaseConsentDetail", static_cast<void (FirebaseManager::*)(const std::string&)>(
                                             &FirebaseManager::SendFirebaseConsentDetail))
        .op("ReportEvent",
            static_cast<void (FirebaseManager::*)(const std::string&)>(&FirebaseManager::ReportEvent));
    registry.add<Analytics>("Analytics").staticField("inst", &Analytics::inst);
}

}  // namespace game
