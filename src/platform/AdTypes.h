// What the two ad networks' interfaces share: errors, ad handles and screen positions.
#pragma once

#include <string>

namespace platform {

// An ad network's error: a code name (one word, "network") and a message for people.
struct AdError {
    std::string code;
    std::string message;
};

// A network's ad (a loaded full-screen ad, a banner view): a number the network gives out,
// never reused in a run. 0 is no ad.
using AdHandle = int;

// Where a primary-network banner view sits.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// Where a mediation banner or medium rectangle sits.
enum class AdAnchor {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};
// The screen orientation an app-open ad is loaded for.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The names the scene files use ("bottom-right", "top-centre", "portrait").
inline const char* toString(AdPosition p) {
    constexpr const char* names[] = {"top",         "bottom",       "top-left", "top-right",
                                     "bottom-left", "bottom-right", "centre"};
    return names[static_cast<int>(p)];
}
inline const char* toString(AdAnchor a) {
    constexpr const char* names[] = {"top-left",    "top-centre",    "top-right",
                                     "centred",     "centre-left",   "centre-right",
                                     "bottom-left", "bottom-centre", "bottom-right"};
    return names[static_cast<int>(a)];
}
inline const char* toString(ScreenOrientation o) {
    constexpr const char* names[] = {"portrait", "portrait-upside-down", "landscape-left", "landscape-right",
                                     "auto-rotation"};
    return names[static_cast<int>(o)];
}

}  // namespace platform
