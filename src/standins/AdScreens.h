// What both ad stand-ins put on the screen, kept in one place: banner views at their anchors,
// full-screen ads with their countdowns, and the landing page of a tapped banner. Counts the
// seconds an ad has been up on the stand-in's own timer, so headless runs draw it exactly.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/media/overlay/Overlay.h"
#include "standins/AdArt.h"
#include "standins/Standin.h"

namespace standins {

// A callback with every member named, so the callers stay short.
inline Callback adCallback(std::string op, Fields fields, std::function<void()> handler,
                           std::function<void()> atFrameStart = {}) {
    return Callback{std::move(op), std::move(fields), std::move(handler), std::move(atFrameStart)};
}

inline OpSpec opSpec(std::string name, std::vector<std::string> args) {
    OpSpec op;
    op.name = std::move(name);
    op.args = std::move(args);
    return op;
}

class AdScreens {
public:
    explicit AdScreens(Standin& owner) : owner_(owner) {}
    ~AdScreens();
    AdScreens(const AdScreens&) = delete;
    AdScreens& operator=(const AdScreens&) = delete;

    // --- banner views (key: the stand-in's own number for the view). A medium rectangle the
    // user closed stays off the screen, through refreshes, until the app hides the view.
    // `place` answers where the view sits on a screen of a given size: a resized window moves it.
    using Placement = std::function<engine::Rect(engine::Vec2 screen)>;
    void showBanner(int key, const HouseAd& ad, Placement place, bool mrec, std::function<void()> onTap);
    void hideBanner(int key);
    bool bannerUp(int key) const { return banners_.count(key) > 0; }

    // --- full-screen ads
    // `onAction`: its call-to-action button was tapped (the stand-in raises the ad's click, then
    // shows the ad's page with showAdPage).
    void showFullScreen(int key, const HouseAd& ad, FullScreenLook look, std::function<void()> onClose,
                        std::function<void()> onRewardDue = {}, std::function<void()> onAction = {});
    // A full-screen ad that has loaded and comes up later: its panel's artwork is made ready
    // ahead (Overlay::prepare), so the frame that shows it only draws.
    void prepareFullScreen(const HouseAd& ad, FullScreenLook look);
    void earnReward(int key);
    void hideFullScreen(int key);
    bool fullScreenUp(int key) const;

    // --- a tapped banner's landing page; it goes when the app has the focus again
    void showLanding(const HouseAd& ad);
    bool landingUp() const { return landing_ != 0; }
    // The page a full-screen ad's call to action opens, over the ad; its back button returns to
    // the ad, which still has the focus.
    void showAdPage(const HouseAd& ad);

    engine::Vec2 screen() const;
    size_t footprint() const;  // bytes held for what is on screen

private:
    struct Up {
        engine::Overlay::PanelId panel = 0;
        const HouseAd* ad = nullptr;
        FullScreenLook look;
        double shownAt = 0;  // unscaled seconds
        std::function<void()> onClose, onRewardDue, onAction;
    };
    Standin& owner_;
    struct Banner {
        engine::Overlay::PanelId panel = 0;
        const HouseAd* ad = nullptr;
        Placement place;
        bool mrec = false;
        std::function<void()> onTap, onClose;
    };
    std::map<int, Banner> banners_;
    std::set<int> closedByUser_;
    std::map<int, Up> screens_;
    engine::Overlay::PanelId landing_ = 0;
    const HouseAd* landingAd_ = nullptr;
    std::function<void()> landingBack_;
    bool followsResize_ = false;
    bool landingLeftFocus_ = false;  // the focus went to the landing page
    bool ticking_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    engine::Overlay& overlay();
    void redraw(int key, Up& up);
    void tick();
    void keepTicking();
    void coverApp();  // pauses the game while a full-screen ad or a page is up
    void relayout();  // every panel again, for the screen's new size
};

}  // namespace standins
