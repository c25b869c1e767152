// The menu's brand panels at the phone size the app opens with: every name sits inside the
// panel's card, clear of its border, so none is cut or drawn over the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameWorld.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/Ui.h"

namespace {

using engine::Rect;
using engine::Vec2;

// The element's rectangle on the screen (the menu has no rotated elements).
Rect onScreen(const engine::GameObject& object) {
    const engine::media::ElementFrame f = engine::media::frameOf(object);
    const Vec2 a = f.toScreen.apply({f.local.x, f.local.y});
    const Vec2 b = f.toScreen.apply({f.local.x + f.local.w, f.local.y + f.local.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void expectTextsInside(engine::GameObject& object, const Rect& card, const std::string& path) {
    for (engine::GameObject* child : object.children()) {
        if (!child->activeSelf()) continue;
        const std::string at = path + "/" + child->name();
        if (engine::media::find<engine::Text>(*child) && child->name() != "Title") {
            const Rect r = onScreen(*child);
            EXPECT_GE(r.x, card.x) << at;
            EXPECT_LE(r.x + r.w, card.x + card.w) << at;
            EXPECT_GE(r.y, card.y) << at;
            EXPECT_LE(r.y + r.h, card.y + card.h) << at;
        }
        expectTextsInside(*child, card, path + "/" + child->name());
    }
}

TEST(MenuLayout, EveryBrandNameSitsInsideItsPanelCard) {
    for (const char* panel :
         {"Canvas/CigaretteBrands", "Canvas/CigarBrands", "Canvas/PipeBrands", "Canvas/VapeBrands"}) {
        gametest::GameWorld w;
        w.device.screen = {540, 960};
        w.load(0);
        engine::GameObject* p = w.engine->find(panel);
        ASSERT_NE(p, nullptr) << panel;
        p->setActive(true);
        w.frames(90);  // the panel's and the tiles' scale tweens have ended
        engine::GameObject* card = w.engine->find(std::string(panel) + "/Card");
        ASSERT_NE(card, nullptr) << panel;
        Rect inner = onScreen(*card);
        const float border = inner.w * 0.02f;  // the frame drawn along the card's edge
        inner = {inner.x + border, inner.y + border, inner.w - 2 * border, inner.h - 2 * border};
        expectTextsInside(*p, inner, panel);
    }
}

}  // namespace
