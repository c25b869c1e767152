// What the ad stand-ins draw: a medium rectangle floats over the scene's controls, so a window's
// pointer can close it; its close button wins over the ad's own tap target. A banner strip keeps
// its edge to itself instead and needs none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/overlay/Overlay.h"
#include "platform/AdTypes.h"
#include "standins/AdArt.h"

namespace {

using K = engine::PointerInput::Kind;

const engine::OverlayItem* closeButton(const engine::OverlayPanel& p) {
    for (const engine::OverlayItem& item : p.items)
        if (item.kind == engine::OverlayItem::Kind::Button && item.text == "X") return &item;
    return nullptr;
}

engine::Vec2 centre(const engine::Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace

TEST(AdArt, AMediumRectangleClosesFromItsCornerAndATapElsewhereOpensTheAd) {
    engine::FixedDevice device;
    engine::Overlay overlay(device);
    const engine::Vec2 screen = device.screen;
    const engine::Rect where = standins::bannerRect(screen, true, platform::AdAnchor::TopCenter);
    std::vector<std::string> calls;
    engine::OverlayPanel mrec = standins::bannerPanel(
        standins::houseAd(0), where, true, screen, [&] { calls.push_back("tap"); },
        [&] { calls.push_back("close"); });
    const engine::OverlayItem* x = closeButton(mrec);
    ASSERT_NE(x, nullptr);
    EXPECT_GE(x->rect.x, where.x);
    EXPECT_LE(x->rect.x + x->rect.w, where.x + where.w);
    EXPECT_LE(x->rect.y + x->rect.h, where.y + where.h);
    overlay.show(mrec);

    const engine::Vec2 onX = centre(x->rect);
    EXPECT_TRUE(overlay.takePointer({K::Down, onX}));
    EXPECT_TRUE(overlay.takePointer({K::Up, onX}));
    EXPECT_TRUE(overlay.takePointer({K::Down, centre(where)}));
    EXPECT_TRUE(overlay.takePointer({K::Up, centre(where)}));
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "tap"}));

    const engine::Rect strip = standins::bannerRect(screen, false, platform::AdAnchor::BottomCenter);
    EXPECT_EQ(closeButton(standins::bannerPanel(
                  standins::houseAd(0), strip, false, screen, [] {}, [] {})),
              nullptr);
}
