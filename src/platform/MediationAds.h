// The mediation ad network: interstitials and rewarded videos by ad unit, a banner and a medium
// rectangle (MREC) that load and refresh by themselves once created, and per-format events.
//
// Calls come from the main thread. Every event may arrive on any thread, the network's own
// included: the subscriber hands it to the main thread before touching engine state. A call
// may raise (throw) when the network fails inside it.
#pragma once

#include <functional>
#include <string>

#include "platform/AdTypes.h"

namespace platform {

class MediationAds {
public:
    class None;
    using Default = None;

    enum class Format { Interstitial, Rewarded, Banner, Mrec };
    // What one impression earned, as the network reports it.
    struct ImpressionData {
        std::string adUnitIdentifier;
        std::string adFormat;     // "INTER", "REWARDED", "BANNER", "MREC"
        std::string networkName;  // the network that served the ad
        double revenue = 0.0;     // currency units
    };
    // The events of one format; each takes the ad unit it is about. Unset ones are not wanted.
    struct Events {
        std::function<void(const std::string& unit)> loaded;
        std::function<void(const std::string& unit, const AdError&)> loadFailed;
        std::function<void(const std::string& unit)> displayed;
        std::function<void(const std::string& unit, const AdError&)> displayFailed;
        std::function<void(const std::string& unit)> hidden;
        std::function<void(const std::string& unit)> reward;
        std::function<void(const std::string& unit)> clicked;
        std::function<void(const std::string& unit, const ImpressionData&)> revenuePaid;
    };
    struct Rgba {
        float r = 0, g = 0, b = 0, a = 0;
    };

    virtual ~MediationAds() = default;

    virtual void setSdkKey(const std::string& key) = 0;
    virtual void initialize(std::function<void()> done) = 0;
    // Adds listeners for one format's events (later subscriptions add to earlier ones).
    virtual void subscribe(Format format, Events events) = 0;
    virtual void setMuted(bool muted) = 0;

    // --- interstitials and rewarded videos
    virtual void load(Format format, const std::string& unit) = 0;
    virtual bool isReady(Format format, const std::string& unit) = 0;
    // Interstitials and rewarded videos come up full screen; banners and MRECs show at once.
    virtual void show(Format format, const std::string& unit) = 0;

    // --- banner and MREC: created once, they load at creation and then refresh by themselves
    virtual void create(Format format, const std::string& unit, AdAnchor anchor) = 0;
    virtual void setBackground(Format format, const std::string& unit, Rgba color) = 0;
    virtual void hide(Format format, const std::string& unit) = 0;
};

// No network: initialisation never completes, so nothing is ever loaded or shown.
class MediationAds::None : public MediationAds {
public:
    void setSdkKey(const std::string&) override {}
    void initialize(std::function<void()>) override {}
    void subscribe(Format, Events) override {}
    void setMuted(bool) override {}
    void load(Format, const std::string&) override {}
    bool isReady(Format, const std::string&) override { return false; }
    void show(Format, const std::string&) override {}
    void create(Format, const std::string&, AdAnchor) override {}
    void setBackground(Format, const std::string&, Rgba) override {}
    void hide(Format, const std::string&) override {}
};

// The format's own name in log lines and steering: "interstitial", "rewarded", "banner", "mrec".
inline const char* formatName(MediationAds::Format f) {
    switch (f) {
        case MediationAds::Format::Interstitial:
            return "interstitial";
        case MediationAds::Format::Rewarded:
            return "rewarded";
        case MediationAds::Format::Banner:
            return "banner";
        case MediationAds::Format::Mrec:
            return "mrec";
    }
    return "interstitial";
}

}  // namespace platform
