// The stand-in for the primary ad network (`sdk primary ...`): banner views that are visible
// from creation until hidden and draw their house ad once loaded, full-screen interstitials,
// rewarded and app-open ads that take the focus while up, staleness by the local clock (an hour,
// four for app-open ads), and paid events when a scenario (or, in a window, the ad) says so.
#pragma once

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "platform/PrimaryAds.h"
#include "standins/AdNetwork.h"

namespace standins {

class PrimaryStandin : public platform::PrimaryAds, public AdNetwork {
public:
    explicit PrimaryStandin(engine::Engine& engine);
    ~PrimaryStandin() override;

    void setPauseOnBackground(bool pause) override;
    void initialize(std::function<void()> done) override;
    platform::AdHandle createBanner(const std::string& unit, BannerSize size,
                                    platform::AdPosition position) override;
    void subscribe(platform::AdHandle view, BannerEvents events) override;
    void loadBanner(platform::AdHandle view) override;
    void showBanner(platform::AdHandle view) override;
    void hideBanner(platform::AdHandle view) override;
    void setBannerPosition(platform::AdHandle view, platform::AdPosition position) override;
    void destroyBanner(platform::AdHandle view) override;
    void load(FullScreen format, const std::string& unit, platform::ScreenOrientation orientation,
              LoadDone done) override;
    void subscribe(platform::AdHandle ad, FullScreenEvents events) override;
    bool canShow(platform::AdHandle ad) override;
    void show(platform::AdHandle ad, std::function<void()> onReward) override;
    void destroy(platform::AdHandle ad) override;
    std::string responseInfo(platform::AdHandle ad) override;

    // --- the user's part and the network's own events (the service's own `sdk` lines); each
    // throws engine::Error when there is no such ad
    void userClose(const std::string& format);
    void userReward();
    void userClick(const std::string& format);
    void pay(const std::string& format, int64_t micros, const std::string& currency, Precision precision);
    void expire(const std::string& format);
    void user(const UserAction& act);

    static ServiceSpec spec();
    size_t footprint() const;  // bytes held for the ads and views

private:
    struct View {
        std::string unit;
        BannerSize size = BannerSize::Standard;
        platform::AdPosition position = platform::AdPosition::Bottom;
        bool visible = true, loaded = false, destroyed = false;
        bool paid = false;  // its ad has paid for being seen (when the stand-in pays by itself)
        int creative = 0;
        BannerEvents events;
    };
    struct Ad {
        FullScreen format = FullScreen::Interstitial;
        std::string unit, response;
        int creative = 0;
        engine::WallClock::TimePoint staleAt{};
        bool expired = false, shown = false, destroyed = false;
        OnScreen screen;
        FullScreenEvents events;
        std::function<void()> onReward;
    };

    std::map<platform::AdHandle, View> views_;
    std::map<platform::AdHandle, Ad> ads_;
    platform::AdHandle next_ = 1;
    int nextCreative_ = 0;

    Fields viewFields(const View& v) const;
    Fields adFields(const Ad& a) const;
    bool stale(const Ad& a);
    void redraw(platform::AdHandle id);
    void opened(platform::AdHandle id);
    void clickSoon(platform::AdHandle id);

    OnScreen* onScreenState(int key) override;
    Fields fullScreenFields(int key) const override;
    Fields rewardFields(int key) const override;
    void tellClosed(int key) override;
    void tellReward(int key) override;
    void tellClicked(int key) override;
    platform::AdHandle onScreen(FullScreen format) const;
    platform::AdHandle newestLoaded(const std::string& format) const;
    void payFor(platform::AdHandle id, const AdValue& value);
    void payViewImpression(platform::AdHandle id);
};

}  // namespace standins
