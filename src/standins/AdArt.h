// What the ad stand-ins draw in the overlay layer: a small catalogue of house ads for the app's
// own simulators, and the panels that show them as a banner strip, a medium rectangle, a
// full-screen ad with its countdown and close button, and a banner's landing page. Every panel
// carries an "Ad" label.
#pragma once

#include <functional>
#include <string>

#include "engine/media/overlay/Overlay.h"
#include "platform/AdTypes.h"

namespace standins {

struct HouseAd {
    const char* name;      // short name, for response texts
    const char* sprite;    // the hero artwork
    const char* headline;  // one line
    const char* body;      // one short sentence
    const char* action;    // the call-to-action button text
};

// The catalogue, in the order the stand-ins rotate through it.
const HouseAd& houseAd(int n);
int houseAdCount();

// Where a banner view or MREC sits on a screen of `screen` pixels (origin bottom-left).
engine::Rect bannerRect(engine::Vec2 screen, bool mrec, platform::AdPosition position);
engine::Rect bannerRect(engine::Vec2 screen, bool mrec, platform::AdAnchor anchor);

// A banner strip or medium rectangle at `where` on a `screen`-sized window; a tap on it calls
// `onTap` (a window's pointer). A strip at the bottom or top edge keeps that edge's full width
// for itself (the app's layout moves clear of it) and fills it behind the ad. A medium rectangle
// floats over the scene's controls, so it carries a close button that calls `onClose`.
engine::OverlayPanel bannerPanel(const HouseAd& ad, engine::Rect where, bool mrec, engine::Vec2 screen,
                                 std::function<void()> onTap, std::function<void()> onClose = {});

struct FullScreenLook {
    enum class Kind { Interstitial, Rewarded, AppOpen } kind = Kind::Interstitial;
    int secondsUp = 0;          // since it came up
    int rewardSeconds = 15;     // a rewarded video's length
    bool rewardEarned = false;  // the rewarded video has earned its reward
    bool muted = false;
};
constexpr int kCloseAfterSeconds = 5;  // the close button appears this long after an ad comes up

// A full-screen ad that dims the scene: countdown, then its close button (calls `onClose`); its
// call-to-action button calls `onAction` (a window's pointer; without one it is only drawn).
engine::OverlayPanel fullScreenPanel(const HouseAd& ad, engine::Vec2 screen, const FullScreenLook& look,
                                     std::function<void()> onClose, std::function<void()> onAction = {});

// The landing page a tapped banner opens, with a back button (calls `onBack`).
engine::OverlayPanel landingPanel(const HouseAd& ad, engine::Vec2 screen, std::function<void()> onBack);

}  // namespace standins
