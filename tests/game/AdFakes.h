// Fake ad networks and report services that record every call as a line of text and let a test
// answer each call when it likes, from any thread; and AdWorld, an engine whose scene 0 carries
// the app-wide ad objects wired to these fakes.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/MediationAds.h"
#include "platform/PrimaryAds.h"
#include "support/CoreFixtures.h"

namespace gametest {

// A call journal that threads may write at once.
class Journal {
public:
    void add(std::string line);
    std::vector<std::string> take();  // the lines since the last take
    int count(const std::string& line) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_, all_;
};

class FakePrimary : public platform::PrimaryAds {
public:
    Journal calls;
    std::function<void()> initDone;
    std::map<platform::AdHandle, BannerEvents> bannerEvents;
    std::map<platform::AdHandle, FullScreenEvents> adEvents;
    std::map<platform::AdHandle, std::function<void()>> rewards;  // the show's reward callback
    std::map<platform::AdHandle, bool> usable;                    // canShow answers (default true)
    bool raiseOnTrack = false;

    // Answers the oldest pending load of `format`: an ad (its handle), or an error.
    platform::AdHandle completeLoad(FullScreen format, bool ok = true, const std::string& code = "network");
    int pendingLoads(FullScreen format) const;
    platform::AdHandle lastBanner(BannerSize size) const;

    void setPauseOnBackground(bool pause) override;
    void initialize(std::function<void()> done) override;
    platform::AdHandle createBanner(const std::string& unit, BannerSize size,
                                    platform::AdPosition p) override;
    void subscribe(platform::AdHandle view, BannerEvents events) override;
    void loadBanner(platform::AdHandle view) override;
    void showBanner(platform::AdHandle view) override;
    void hideBanner(platform::AdHandle view) override;
    void setBannerPosition(platform::AdHandle view, platform::AdPosition p) override;
    void destroyBanner(platform::AdHandle view) override;
    void load(FullScreen format, const std::string& unit, platform::ScreenOrientation o,
              LoadDone done) override;
    void subscribe(platform::AdHandle ad, FullScreenEvents events) override;
    bool canShow(platform::AdHandle ad) override;
    void show(platform::AdHandle ad, std::function<void()> onReward) override;
    void destroy(platform::AdHandle ad) override;
    std::string responseInfo(platform::AdHandle ad) override;

private:
    struct Pending {
        FullScreen format;
        LoadDone done;
    };
    std::deque<Pending> pending_;
    std::map<platform::AdHandle, BannerSize> banners_;
    platform::AdHandle next_ = 1;
};

class FakeMediation : public platform::MediationAds {
public:
    Journal calls;
    std::function<void()> initDone;
    std::map<Format, std::vector<Events>> events;
    std::map<Format, bool> ready;
    bool raiseOnShow = false;

    // Raise one event to every subscriber of the format (from the calling thread).
    void loaded(Format f, const std::string& unit);
    void loadFailed(Format f, const std::string& unit, const std::string& message = "no fill");
    void displayFailed(Format f, const std::string& unit, const std::string& message = "not ready");
    void hidden(Format f, const std::string& unit);
    void reward(Format f, const std::string& unit);
    void paid(Format f, const std::string& unit, const ImpressionData& data);

    void setSdkKey(const std::string& key) override;
    void initialize(std::function<void()> done) override;
    void subscribe(Format format, Events e) override;
    void setMuted(bool muted) override;
    void load(Format format, const std::string& unit) override;
    bool isReady(Format format, const std::string& unit) override;
    void show(Format format, const std::string& unit) override;
    void create(Format format, const std::string& unit, platform::AdAnchor anchor) override;
    void setBackground(Format format, const std::string& unit, Rgba color) override;
    void hide(Format format, const std::string& unit) override;
};

class FakeAnalytics : public platform::Analytics {
public:
    Journal calls;
    bool raise = false;
    void logEvent(const std::string& name, const Params& params) override;
};

class FakeAttribution : public platform::Attribution {
public:
    Journal calls;
    bool raise = false;
    void track(const AdRevenue& record) override;
};

// Scene 0 with one "AppServices" object carrying the gates, the pacer, both presenters, the
// large banner and the app-open ad (wired to the primary presenter), as the menu scene has them.
struct AdWorld {
    engine::Registry registry;
    coretest::CoreMemoryStore store;
    engine::FixedDevice device;
    coretest::CoreSceneProvider scenes;
    std::unique_ptr<engine::Engine> engine;
    FakePrimary* primary = nullptr;
    FakeMediation* mediation = nullptr;
    FakeAnalytics* analytics = nullptr;
    FakeAttribution* attribution = nullptr;
    std::vector<std::string> logs;     // "level: text", since the last takeLogs
    std::vector<std::string> allLogs;  // every line of the run
    std::thread::id mainThread = std::this_thread::get_id();
    bool testIds = false;
    std::string appOpenUnit = "unit-appopen";

    explicit AdWorld(int memoryMB = 4096, int audio = -1);
    ~AdWorld();
    void load(int index);  // requests the scene and runs the frame that switches to it
    void frames(int count = 1);
    void seconds(float s);  // frames for s game seconds at 60 fps
    std::vector<std::string> takeLogs();
    void returnToApp();                        // the app loses the focus for a frame and gains it again
    int count(const std::string& line) const;  // lines of the whole run equal to "level: text"
    // Starts both networks: the mediation init 0.01 s after creation, the primary one at start,
    // then both init completions; journals and logs are cleared afterwards.
    void startNetworks();
};

}  // namespace gametest
