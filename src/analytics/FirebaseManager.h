// FirebaseManager: the app-wide bridge to the analytics service and its remote configuration.
// Once per run it checks that the service can run, waits 4 s, switches collection on, sets the
// sign-up-method user property, installs empty remote defaults, fetches the remote values
// straight from the server, activates them and reads "timer". It forwards the consent decision
// of the consent flow and logs events for scene bindings. The first instance survives scene
// loads; later copies do nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/Analytics.h"

namespace game {

class FirebaseManager : public engine::Component {
public:
    static engine::Ref<FirebaseManager> Instance;  // the first one created
    static std::string TakeAdTimer;                // the remote "timer" text, after a fetch and activation
    static float remoteTime;                       // the remote "timer" as a number; 40 until one parses

    void awake() override;

    void SendFirebaseConsentDetail(char c);
    // From a scene binding or scenario: the text's first character (none: the null character).
    void SendFirebaseConsentDetail(const std::string& c) {
        SendFirebaseConsentDetail(c.empty() ? '\0' : c[0]);
    }
    void ReportEvent(const std::string& eventName);
    void ReportEvent(const std::string& eventName, const std::string& parameterName,
                     const std::string& parameterValue);

    bool firebaseInitialized() const { return _firebaseInitialized; }
    const platform::Analytics::ConsentMap& consent() const { return consentdata; }

    // The remote "timer" text as a number: a whole decimal number with '.' as the decimal point
    // (whatever the locale), finite and within a 32-bit float; anything else is nothing.
    static std::optional<float> parseTimer(const std::string& text);
    // The shortest text that reads back to the same float ("45", "45.5").
    static std::string floatText(float value);

private:
    bool _firebaseInitialized = false;
    platform::Analytics::ConsentMap consentdata;

    void checkDependencies();
    void onDependencies(platform::Analytics::Dependency status);
    engine::Routine initialiseAfterWait();
    void initialise();
    void fetchData();
    void onFetched(platform::Analytics::FetchState state);
    void onActivated(const platform::Analytics::FetchInfo& info);
    void readTimer();
    platform::Analytics& analytics();
};

}  // namespace game
