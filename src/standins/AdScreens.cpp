/*
 * Keeps a record for each banner and full-screen ad by key, plus one landing page, and turns them
 * into overlay panels. The records hold what a panel was built from, so a resize or a new
 * countdown second can rebuild it in place. Each change to a full-screen ad or the page ends in
 * coverApp(), which derives the pause from what is still up. A single timer re-arms itself while
 * either is up, and drives countdowns, rewards and the page's return.
 */
#include "standins/AdScreens.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Pause.h"

namespace standins {

namespace {
// How often the countdowns and the landing page are looked at: often enough that a screenshot a
// moment after a change shows it, rarely enough to cost nothing.
constexpr double kTickSeconds = 0.25;
}  // namespace

AdScreens::~AdScreens() {
    // Expires every weak_ptr first, so a resize, timer or close callback that arrives later
    // returns before touching this object.
    alive_.reset();
    if (engine::Overlay* o = owner_.engine().slot<engine::Overlay>()) {
        for (auto& [key, banner] : banners_) o->hide(banner.panel);
        for (auto& [key, up] : screens_) o->hide(up.panel);
        o->hide(landing_);
    }
    if (engine::Pause* p = owner_.engine().slot<engine::Pause>()) {
        p->release(this);
        p->release(&landing_);
    }
}

// A phone pauses the app a full-screen ad or an ad's page covers, until it goes: the game waits
// (engine/core/Pause.h) while the ad itself stays alive on its own timer.
void AdScreens::coverApp() {
    // Works from the current state, so callers change screens_ or landing_ first. The two holds
    // have different addresses as owners: closing a page over a full-screen ad releases only the
    // page's hold, and the game stays paused for the ad.
    engine::Pause& pause = engine::Pause::of(owner_.engine());
    if (!screens_.empty())
        pause.hold(this, "full-screen ad");
    else
        pause.release(this);
    if (landing_)
        pause.hold(&landing_, "ad page");
    else
        pause.release(&landing_);
}

engine::Overlay& AdScreens::overlay() {
    engine::Overlay& o = engine::Overlay::of(owner_.engine());
    // Registered once, on first use; a second registration would lay everything out twice for each
    // resize.
    if (!followsResize_) {
        followsResize_ = true;
        o.onResize([this, alive = std::weak_ptr<int>(alive_)](engine::Vec2) {
            if (!alive.expired()) relayout();
        });
    }
    return o;
}

void AdScreens::relayout() {
    for (auto& [key, b] : banners_)
        overlay().update(b.panel,
                         bannerPanel(*b.ad, b.place(screen()), b.mrec, screen(), b.onTap, b.onClose));
    for (auto& [key, up] : screens_) redraw(key, up);
    if (landing_ && landingAd_) overlay().update(landing_, landingPanel(*landingAd_, screen(), landingBack_));
}

engine::Vec2 AdScreens::screen() const {
    return owner_.engine().device().screenSize();
}

void AdScreens::showBanner(int key, const HouseAd& ad, Placement place, bool mrec,
                           std::function<void()> onTap) {
    // A refresh of a closed view stops here; only hideBanner() lifts the mark.
    if (closedByUser_.count(key)) return;
    std::function<void()> onClose;
    if (mrec)
        onClose = [this, key, alive = std::weak_ptr<int>(alive_)] {
            if (alive.expired()) return;
            auto it = banners_.find(key);
            if (it != banners_.end()) {
                overlay().hide(it->second.panel);
                banners_.erase(it);
            }
            closedByUser_.insert(key);
        };
    // The ad is kept by pointer and read again in relayout(), so the caller must keep it alive
    // while the banner is up.
    Banner b{0, &ad, std::move(place), mrec, std::move(onTap), std::move(onClose)};
    engine::OverlayPanel panel = bannerPanel(ad, b.place(screen()), mrec, screen(), b.onTap, b.onClose);
    auto it = banners_.find(key);
    // A refresh reuses the panel and its id. If the overlay cannot update it, a new panel is shown
    // and replaces the record.
    if (it != banners_.end() && overlay().update(it->second.panel, panel)) {
        b.panel = it->second.panel;
        it->second = std::move(b);
        return;
    }
    b.panel = overlay().show(std::move(panel));
    banners_[key] = std::move(b);
}

void AdScreens::hideBanner(int key) {
    // Comes before the early return because a banner the user closed has already left banners_,
    // yet its mark must still go.
    closedByUser_.erase(key);
    auto it = banners_.find(key);
    if (it == banners_.end()) return;
    overlay().hide(it->second.panel);
    banners_.erase(it);
}

void AdScreens::showFullScreen(int key, const HouseAd& ad, FullScreenLook look, std::function<void()> onClose,
                               std::function<void()> onRewardDue, std::function<void()> onAction) {
    hideFullScreen(key);
    Up up;
    up.ad = &ad;
    up.look = look;
    up.look.secondsUp = 0;
    up.shownAt = owner_.engine().time().unscaledTime;
    up.onClose = std::move(onClose);
    up.onRewardDue = std::move(onRewardDue);
    up.onAction = std::move(onAction);
    up.panel = overlay().show(fullScreenPanel(ad, screen(), up.look, up.onClose, up.onAction));
    screens_[key] = std::move(up);
    coverApp();
    keepTicking();
}

void AdScreens::prepareFullScreen(const HouseAd& ad, FullScreenLook look) {
    // Matches the zero that showFullScreen() starts from, so the prepared panel is the one first
    // shown.
    look.secondsUp = 0;
    overlay().prepare(fullScreenPanel(
        ad, screen(), look, [] {}, [] {}));
}

void AdScreens::earnReward(int key) {
    auto it = screens_.find(key);
    if (it == screens_.end()) return;
    it->second.look.rewardEarned = true;
    // Without this, a later tick could still report the reward as due.
    it->second.onRewardDue = nullptr;
    redraw(key, it->second);
}

void AdScreens::hideFullScreen(int key) {
    auto it = screens_.find(key);
    if (it == screens_.end()) return;
    overlay().hide(it->second.panel);
    // Erased before coverApp(), which would otherwise still count this ad and keep the game
    // paused.
    screens_.erase(it);
    coverApp();
}

bool AdScreens::fullScreenUp(int key) const {
    return screens_.count(key) > 0;
}

void AdScreens::showLanding(const HouseAd& ad) {
    overlay().hide(landing_);
    engine::Engine& e = owner_.engine();
    landingAd_ = &ad;
    landingBack_ = [this, &e] {
        // A window's back button: the user returns from the landing page.
        overlay().hide(landing_);
        landing_ = 0;
        coverApp();
        e.setFocus(true);
    };
    landing_ = overlay().show(landingPanel(ad, screen(), landingBack_));
    // The app may still have the focus at the first tick. The page goes only after a tick has seen
    // the focus lost and a later one sees it back.
    landingLeftFocus_ = false;
    coverApp();
    keepTicking();
}

void AdScreens::showAdPage(const HouseAd& ad) {
    overlay().hide(landing_);
    landingAd_ = &ad;
    landingBack_ = [this] {
        overlay().hide(landing_);
        landing_ = 0;
        coverApp();
    };
    landing_ = overlay().show(landingPanel(ad, screen(), landingBack_));
    landingLeftFocus_ = false;
    coverApp();
}

void AdScreens::redraw(int, Up& up) {
    overlay().update(up.panel, fullScreenPanel(*up.ad, screen(), up.look, up.onClose, up.onAction));
}

void AdScreens::keepTicking() {
    // Keeps at most one timer pending, however many ads are shown.
    if (ticking_) return;
    ticking_ = true;
    std::weak_ptr<int> alive = alive_;
    owner_.after(Duration::seconds(kTickSeconds), [this, alive] {
        if (alive.expired()) return;
        // Cleared before tick(), whose own keepTicking() call would otherwise return without
        // arming the next round.
        ticking_ = false;
        tick();
    });
}

void AdScreens::tick() {
    const double now = owner_.engine().time().unscaledTime;
    for (auto& [key, up] : screens_) {
        // The small addend absorbs rounding: 2.9999999 seconds counts as 3, not 2.
        const int seconds = static_cast<int>(std::floor(now - up.shownAt + 1e-6));
        // Four ticks fall in a second, but the panel is rebuilt only when the whole second
        // changes.
        if (seconds != up.look.secondsUp) {
            up.look.secondsUp = seconds;
            redraw(key, up);
        }
        if (up.onRewardDue && !up.look.rewardEarned && seconds >= up.look.rewardSeconds) {
            // Moved out and cleared before the call, so it fires once and earnReward() may be
            // called from inside it without destroying the running function.
            auto due = std::move(up.onRewardDue);
            up.onRewardDue = nullptr;
            due();
        }
    }
    if (landing_) {
        // The page took the focus away; once the app has it back, the page is left behind.
        if (!owner_.engine().hasFocus())
            landingLeftFocus_ = true;
        else if (landingLeftFocus_) {
            overlay().hide(landing_);
            landing_ = 0;
            coverApp();
        }
    }
    if (!screens_.empty() || landing_) keepTicking();
}

size_t AdScreens::footprint() const {
    return sizeof(*this) + banners_.size() * sizeof(Banner) + screens_.size() * sizeof(Up);
}

}  // namespace standins
