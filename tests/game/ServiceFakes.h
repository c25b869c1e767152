// Fakes of the consent, preferences, analytics and game-analytics services that record every
// call and hold every completion until the test delivers it, and a world that builds the
// app-wide components of the first scene from code.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "platform/Analytics.h"
#include "platform/Consent.h"
#include "platform/GameAnalytics.h"
#include "platform/Preferences.h"

namespace gametest {

struct FakeConsent : platform::Consent {
    std::vector<std::string> calls;  // "update", "form_available", "status", "load_form", "show_form 7"
    std::vector<Request> requests;
    Done updated, dismissed;
    FormLoaded loaded;
    Status answer = Status::Required;
    bool available = true;
    bool raise = false;  // every call throws

    void update(const Request& r, Done d) override;
    bool formAvailable() override;
    Status status() override;
    void loadForm(FormLoaded d) override;
    void showForm(Form form, Done d) override;
};

struct FakePreferences : platform::Preferences {
    std::optional<std::string> stored;
    int reads = 0;
    std::optional<std::string> readString(const std::string& key) override;
};

struct FakeAnalyticsService : platform::Analytics {
    std::vector<std::string> calls;  // "check", "enable 1", "property sign_up_method=Google", ...
    std::vector<ConsentMap> consents;
    std::vector<std::pair<std::string, Params>> events;
    std::function<void(Dependency)> dependencies;
    std::function<void(bool)> defaultsSet, activated;
    std::function<void(FetchState)> fetched;
    FetchInfo info;
    std::map<std::string, std::string> values;
    std::string raiseOn;  // the call that throws

    void checkDependencies(std::function<void(Dependency)> done) override;
    void getApp() override;
    void enableCollection(bool on) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    void setConsent(const ConsentMap& consent) override;
    void logEvent(const std::string& name, const Params& params) override;
    void setDefaults(const std::map<std::string, std::string>& v, std::function<void(bool)> done) override;
    void fetch(std::chrono::seconds maxAge, std::function<void(FetchState)> done) override;
    FetchInfo fetchInfo() override;
    void activate(std::function<void(bool)> done) override;
    std::string getValue(const std::string& key) override;

private:
    void note(const std::string& call);
};

struct FakeGameAnalytics : platform::GameAnalytics {
    int starts = 0;
    bool initialize() override {
        ++starts;
        return true;
    }
};

// The game's registry and an engine whose scene 0 holds the app-wide consent and analytics
// components on objects of their own (as the menu scene does), and whose scene 1 is empty.
struct ServiceWorld {
    engine::Registry registry;
    std::unique_ptr<engine::SettingsStore> store = engine::makeMemorySettings();
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> logs;  // "level: text"
    FakeConsent* consent;
    FakePreferences* preferences;
    FakeAnalyticsService* analytics;
    FakeGameAnalytics* gameAnalytics;
    bool testMode = false;

    ServiceWorld();
    ~ServiceWorld();
    void load(int index);  // requests the scene and runs the frame that switches to it
    void frames(int count);
    std::vector<std::string> takeLogs();  // since the last call

private:
    struct Provider;
    std::unique_ptr<Provider> provider_;
    size_t taken_ = 0;
};

}  // namespace gametest
