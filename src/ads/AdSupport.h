// What the ad presenters share: the memory gates, the hand-off of network callbacks to the main
// thread, and the scene names of the ad positions.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/scene/Codecs.h"
#include "engine/store/SettingsStore.h"
#include "game/MainThreadCallback.h"
#include "platform/AdTypes.h"

namespace game {

// The ad gates written by AdsIds: the primary network off, the mediation network off.
inline bool primaryGated(engine::Engine& e) {
    return e.settings().getInt("NoAds", 0) == 1;
}
inline bool mediationGated(engine::Engine& e) {
    return e.settings().getInt("MaxAdStop", 0) == 1;
}

// A network callback handed to the main thread (see mainThreadCallback); nothing runs once
// `owner` has been destroyed.
template <class T, class Fn>
auto onMainThread(T* owner, Fn handler) {
    return mainThreadCallback(owner, std::move(handler));
}

// "1500 USD"-style paid-event text: "Banner view paid {0} {1}." with the micros and currency.
inline std::string paidLine(const char* what, long long micros, const std::string& currency) {
    return std::string(what) + " paid " + std::to_string(micros) + " " + currency + ".";
}

}  // namespace game

namespace engine {

template <>
struct EnumNames<platform::AdPosition> {
    using P = platform::AdPosition;
    static constexpr std::pair<P, const char*> values[] = {{P::Top, "top"},
                                                           {P::Bottom, "bottom"},
                                                           {P::TopLeft, "top-left"},
                                                           {P::TopRight, "top-right"},
                                                           {P::BottomLeft, "bottom-left"},
                                                           {P::BottomRight, "bottom-right"},
                                                           {P::Center, "centre"}};
};

template <>
struct EnumNames<platform::AdAnchor> {
    using A = platform::AdAnchor;
    static constexpr std::pair<A, const char*> values[] = {
        {A::TopLeft, "top-left"},       {A::TopCenter, "top-centre"},       {A::TopRight, "top-right"},
        {A::Centered, "centred"},       {A::CenterLeft, "centre-left"},     {A::CenterRight, "centre-right"},
        {A::BottomLeft, "bottom-left"}, {A::BottomCenter, "bottom-centre"}, {A::BottomRight, "bottom-right"}};
};

template <>
struct EnumNames<platform::ScreenOrientation> {
    using O = platform::ScreenOrientation;
    static constexpr std::pair<O, const char*> values[] = {{O::Portrait, "portrait"},
                                                           {O::PortraitUpsideDown, "portrait-upside-down"},
                                                           {O::LandscapeLeft, "landscape-left"},
                                                           {O::LandscapeRight, "landscape-right"},
                                                           {O::AutoRotation, "auto-rotation"}};
};

}  // namespace engine
