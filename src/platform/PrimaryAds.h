// The primary ad network: banner views (the standard banner and the medium rectangle) and
// full-screen ads (interstitials, rewarded ads, app-open ads).
//
// Calls come from the main thread. Every callback may arrive on any thread, the network's own
// included: the caller hands it to the main thread before touching engine state. A call may
// raise (throw) when the network fails inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/AdTypes.h"

namespace platform {

class PrimaryAds {
public:
    class None;
    using Default = None;

    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    // What an ad earned: micros (millionths) of `currency`.
    struct AdValue {
        int64_t micros = 0;
        std::string currency;
        Precision precision = Precision::Precise;
    };
    enum class BannerSize { Standard, MediumRectangle };
    enum class FullScreen { Interstitial, Rewarded, AppOpen };

    struct BannerEvents {
        std::function<void(const AdError&)> loadFailed;
        std::function<void(const AdValue&)> paid;
        std::function<void()> opened;  // the user tapped it: its landing page took the screen
    };
    struct FullScreenEvents {
        std::function<void()> opened;
        std::function<void()> closed;
        std::function<void(const AdError&)> showFailed;
        std::function<void(const AdValue&)> paid;
        std::function<void()> clicked;  // the user tapped the ad's call to action
    };
    // A load's answer: the ad (0 when none came) and the error, when the network gave one.
    using LoadDone = std::function<void(AdHandle ad, const std::optional<AdError>& error)>;

    virtual ~PrimaryAds() = default;

    virtual void setPauseOnBackground(bool pause) = 0;
    virtual void initialize(std::function<void()> done) = 0;

    // --- banner views: visible from creation until hidden; they draw their ad once loaded
    virtual AdHandle createBanner(const std::string& unit, BannerSize size, AdPosition position) = 0;
    virtual void subscribe(AdHandle view, BannerEvents events) = 0;
    virtual void loadBanner(AdHandle view) = 0;
    virtual void showBanner(AdHandle view) = 0;
    virtual void hideBanner(AdHandle view) = 0;
    virtual void setBannerPosition(AdHandle view, AdPosition position) = 0;
    virtual void destroyBanner(AdHandle view) = 0;

    // --- full-screen ads
    // `orientation` matters for app-open ads only.
    virtual void load(FullScreen format, const std::string& unit, ScreenOrientation orientation,
                      LoadDone done) = 0;
    virtual void subscribe(AdHandle ad, FullScreenEvents events) = 0;
    virtual bool canShow(AdHandle ad) = 0;
    // `onReward` is called when a rewarded ad earns its reward.
    virtual void show(AdHandle ad, std::function<void()> onReward = {}) = 0;
    virtual void destroy(AdHandle ad) = 0;
    // One line about where the ad came from (the network's response information).
    virtual std::string responseInfo(AdHandle ad) = 0;
};

// No network: initialisation never completes, so nothing is ever loaded or shown.
class PrimaryAds::None : public PrimaryAds {
public:
    void setPauseOnBackground(bool) override {}
    void initialize(std::function<void()>) override {}
    AdHandle createBanner(const std::string&, BannerSize, AdPosition) override { return 0; }
    void subscribe(AdHandle, BannerEvents) override {}
    void loadBanner(AdHandle) override {}
    void showBanner(AdHandle) override {}
    void hideBanner(AdHandle) override {}
    void setBannerPosition(AdHandle, AdPosition) override {}
    void destroyBanner(AdHandle) override {}
    void load(FullScreen, const std::string&, ScreenOrientation, LoadDone) override {}
    void subscribe(AdHandle, FullScreenEvents) override {}
    bool canShow(AdHandle) override { return false; }
    void show(AdHandle, std::function<void()>) override {}
    void destroy(AdHandle) override {}
    std::string responseInfo(AdHandle) override { return ""; }
};

}  // namespace platform
