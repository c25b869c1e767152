/*
 * Each call that takes a completion moves it into a public member, so a test plays the service by
 * invoking that member with the outcome it wants, between frames. Answers due inside the call come
 * from plain fields set beforehand. ServiceWorld attaches the fakes before a scene can load and
 * keeps raw pointers to them; loading scene 0 then creates the components that call them.
 */
#include "ServiceFakes.h"

#include "ads/UmpManager.h"
#include "analytics/Analytics.h"
#include "analytics/FirebaseManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/Media.h"
#include "game/Game.h"
#include "platform/Platform.h"

namespace gametest {

void FakeConsent::update(const Request& r, Done d) {
    calls.push_back("update");
    // Thrown after the call is noted but before anything is stored: the attempt shows in calls,
    // while requests and updated stay as they were. Only update and loadForm look at raise.
    if (raise) throw std::runtime_error("consent broke");
    requests.push_back(r);
    updated = std::move(d);
}
bool FakeConsent::formAvailable() {
    calls.push_back("form_available");
    return available;
}
platform::Consent::Status FakeConsent::status() {
    calls.push_back("status");
    return answer;
}
void FakeConsent::loadForm(FormLoaded d) {
    calls.push_back("load_form");
    if (raise) throw std::runtime_error("consent broke");
    loaded = std::move(d);
}
void FakeConsent::showForm(Form form, Done d) {
    calls.push_back("show_form " + std::to_string(form));
    dismissed = std::move(d);
}

std::optional<std::string> FakePreferences::readString(const std::string& key) {
    // Counts lookups of other keys too, though those find nothing even when stored is set.
    ++reads;
    return key == "IABTCF_PurposeConsents" ? stored : std::nullopt;
}

void FakeAnalyticsService::note(const std::string& call) {
    calls.push_back(call);
    // raiseOn is a prefix: "fetch" stops both "fetch 0" and "fetch_info", "fetch 0" only the
    // former. An empty one would match every call, hence the check. Callers note first, so a call
    // that throws keeps no completion.
    if (!raiseOn.empty() && call.rfind(raiseOn, 0) == 0) throw std::runtime_error("analytics broke");
}
void FakeAnalyticsService::checkDependencies(std::function<void(Dependency)> done) {
    note("check");
    dependencies = std::move(done);
}
void FakeAnalyticsService::getApp() {
    note("get_app");
}
void FakeAnalyticsService::enableCollection(bool on) {
    note(std::string("enable ") + (on ? "1" : "0"));
}
void FakeAnalyticsService::setUserProperty(const std::string& name, const std::string& value) {
    note("property " + name + "=" + value);
}
void FakeAnalyticsService::setConsent(const ConsentMap& consent) {
    note("consent");
    consents.push_back(consent);
}
void FakeAnalyticsService::logEvent(const std::string& name, const Params& params) {
    note("event " + name);
    events.emplace_back(name, params);
}
void FakeAnalyticsService::setDefaults(const std::map<std::string, std::string>& v,
                                       std::function<void(bool)> done) {
    note("defaults " + std::to_string(v.size()));
    defaultsSet = std::move(done);
}
void FakeAnalyticsService::fetch(std::chrono::seconds maxAge, std::function<void(FetchState)> done) {
    note("fetch " + std::to_string(maxAge.count()));
    fetched = std::move(done);
}
platform::Analytics::FetchInfo FakeAnalyticsService::fetchInfo() {
    note("fetch_info");
    return info;
}
void FakeAnalyticsService::activate(std::function<void(bool)> done) {
    note("activate");
    activated = std::move(done);
}
std::string FakeAnalyticsService::getValue(const std::string& key) {
    note("get_value " + key);
    auto it = values.find(key);
    return it == values.end() ? "" : it->second;
}

struct ServiceWorld::Provider : engine::SceneProvider {
    ServiceWorld* world;
    bool hasScene(int index) const override { return index == 0 || index == 1; }
    void build(engine::Engine& e, int index) override {
        if (index != 0) return;
        e.createObject("Firebase").addComponent<game::FirebaseManager>();
        e.createObject("GameAnalytics").addComponent<game::Analytics>();
        // testMode is copied while the scene is built, so it must be set before load(0).
        e.createObject("Consent").addComponent<game::UmpManager>().isTestMode = world->testMode;
    }
};

ServiceWorld::ServiceWorld() : provider_(std::make_unique<Provider>()) {
    provider_->world = this;
    engine::registerMediaComponents(registry);
    game::registerGameComponents(registry);
    // Statics outlive a world, so they are reset here and again in the destructor to keep one
    // test's values out of the next.
    registry.resetStatics();
    engine = std::make_unique<engine::Engine>(registry, *store, device);
    engine->setSceneProvider(provider_.get());
    engine->log().setStderr(false);
    engine->log().addSink([this](engine::LogLevel level, const std::string& text) {
        logs.push_back(std::string(engine::toString(level)) + ": " + text);
    });
    consent = &platform::attach<platform::Consent>(*engine, std::make_unique<FakeConsent>());
    preferences = &platform::attach<platform::Preferences>(*engine, std::make_unique<FakePreferences>());
    analytics = &platform::attach<platform::Analytics>(*engine, std::make_unique<FakeAnalyticsService>());
    gameAnalytics =
        &platform::attach<platform::GameAnalytics>(*engine, std::make_unique<FakeGameAnalytics>());
}

ServiceWorld::~ServiceWorld() {
    // The engine must go first. Left to member order, logs and provider_, declared after it, would
    // be destroyed while the engine still holds a sink and a provider that use them.
    engine.reset();
    registry.resetStatics();
}

void ServiceWorld::load(int index) {
    engine->loadScene(index);
    frames(1);
}

void ServiceWorld::frames(int count) {
    for (int i = 0; i < count; ++i) engine->frame(1.0f / 60.0f, false);
}

std::vector<std::string> ServiceWorld::takeLogs() {
    // logs itself is never trimmed: after 5 lines and a take, 2 more lines make the next take
    // return just those 2. A test must not clear logs, or taken_ would point past its end.
    std::vector<std::string> out(logs.begin() + static_cast<long>(taken_), logs.end());
    taken_ = logs.size();
    return out;
}

}  // namespace gametest
