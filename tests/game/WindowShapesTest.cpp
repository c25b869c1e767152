// Every window shape keeps the menu's and the smoking scene's controls on the screen: the
// portrait layout fits inside a landscape, square or tall window. A banner ad along the bottom
// edge takes its strip out of the layout: no control lies under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "GameWorld.h"
#include "engine/core/GameObject.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "menu/Selection.h"
#include "standins/AdArt.h"

namespace gametest {

namespace {

// Calls `visit(object, corners)` for each control (button or press-and-hold trigger) of the
// scene, active or not, with its four screen corners.
template <class Visit>
void forEachControl(engine::Engine& engine, Visit visit) {
    const auto roots = engine.roots();
    std::vector<engine::GameObject*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        for (engine::GameObject* child : o->children()) stack.push_back(child);
        auto* rect = o->getComponent<engine::RectTransform>();
        if (!rect || (!o->getComponent<engine::Button>() && !o->getComponent<engine::PointerTrigger>()))
            continue;
        engine::Vec2 c[4];
        rect->screenCorners(c);
        visit(*o, c);
    }
}

// The controls whose rectangle leaves the screen, by path.
std::vector<std::string> controlsOffScreen(engine::Engine& engine, engine::Vec2 screen) {
    std::vector<std::string> out;
    forEachControl(engine, [&](engine::GameObject& o, const engine::Vec2* c) {
        for (int i = 0; i < 4; ++i)
            if (c[i].x < -0.5f || c[i].y < -0.5f || c[i].x > screen.x + 0.5f || c[i].y > screen.y + 0.5f) {
                out.push_back(o.path());
                return;
            }
    });
    return out;
}

// The controls reaching into `strip` (screen pixels), by path with their rectangle.
std::vector<std::string> controlsUnder(engine::Engine& engine, engine::Rect strip) {
    std::vector<std::string> out;
    forEachControl(engine, [&](engine::GameObject& o, const engine::Vec2* c) {
        float lowY = c[0].y, lowX = c[0].x, highX = c[0].x, highY = c[0].y;
        for (int i = 1; i < 4; ++i) {
            lowX = std::min(lowX, c[i].x);
            lowY = std::min(lowY, c[i].y);
            highX = std::max(highX, c[i].x);
            highY = std::max(highY, c[i].y);
        }
        // A control with no area (a zero-sized holder) covers nothing.
        if (highX - lowX < 0.5f || highY - lowY < 0.5f) return;
        if (lowX < strip.x + strip.w && highX > strip.x && lowY < strip.y + strip.h && highY > strip.y) {
            std::ostringstream line;
            line << o.path() << " y " << lowY << ".." << highY;
            out.push_back(line.str());
        }
    });
    return out;
}

// Shows the house banner along the bottom edge, as the ad stand-ins place it.
engine::Overlay::PanelId showBottomBanner(engine::Engine& engine, engine::Vec2 screen) {
    const engine::Rect where = standins::bannerRect(screen, false, platform::AdPosition::Bottom);
    return engine::Overlay::of(engine).show(
        standins::bannerPanel(standins::houseAd(0), where, false, screen, {}));
}

// The lowest screen y (origin bottom) of the sprites drawn under `object`, active ones only.
float lowestSpriteY(engine::Engine& engine, engine::GameObject& object) {
    float low = std::numeric_limits<float>::infinity();
    engine::Camera* camera = engine::Camera::main(engine);
    if (!camera || !object.activeInHierarchy()) return low;
    if (auto* sprite = object.getComponent<engine::SpriteRenderer>(); sprite && sprite->sprite().valid()) {
        const engine::Affine2D toWorld = object.localToWorld();
        const float ppu = sprite->sprite().pixelsPerUnit > 0 ? sprite->sprite().pixelsPerUnit : 100.0f;
        const engine::Vec2 size = sprite->sprite().size * (1.0f / ppu);
        for (engine::Vec2 corner : {engine::Vec2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            const engine::Vec2 local{(corner.x - sprite->pivot.x) * size.x,
                                     (corner.y - sprite->pivot.y) * size.y};
            const engine::Vec2 world = toWorld.apply(local);
            low = std::min(low, camera->worldToScreen({world.x, world.y, 0}).y);
        }
    }
    for (engine::GameObject* child : object.children()) low = std::min(low, lowestSpriteY(engine, *child));
    return low;
}

// An element's rectangle on the screen.
engine::Rect screenRect(engine::Engine& engine, const std::string& path) {
    engine::GameObject* o = engine.find(path);
    auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return {};
    engine::Vec2 c[4];
    rect->screenCorners(c);
    const auto [lowX, highX] = std::minmax({c[0].x, c[1].x, c[2].x, c[3].x});
    const auto [lowY, highY] = std::minmax({c[0].y, c[1].y, c[2].y, c[3].y});
    return {lowX, lowY, highX - lowX, highY - lowY};
}

bool overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(WindowShapes, NoControlIsEverOffScreen) {
    const engine::Vec2 shapes[] = {{540, 960}, {1080, 1920}, {1000, 700},
                                   {800, 960}, {1920, 1080}, {600, 1400}};
    for (engine::Vec2 screen : shapes) {
        const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        GameWorld world;
        world.device.screen = screen;
        world.load(0);
        world.frames(300);  // past the splash, the panels in place
        EXPECT_EQ(controlsOffScreen(*world.engine, screen), std::vector<std::string>{})
            << "menu at " << shape;
        world.load(2);
        world.frames(60);
        EXPECT_EQ(controlsOffScreen(*world.engine, screen), std::vector<std::string>{})
            << "smoking scene at " << shape;
    }
}

TEST(WindowShapes, NoControlLiesUnderABottomBanner) {
    const engine::Vec2 shapes[] = {{540, 960}, {1080, 1920}, {1000, 700}};
    for (engine::Vec2 screen : shapes) {
        const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        for (int scene : {0, 2, 3, 4}) {
            GameWorld world;
            world.device.screen = screen;
            world.load(scene);
            const engine::Rect where = standins::bannerRect(screen, false, platform::AdPosition::Bottom);
            engine::OverlayPanel banner =
                standins::bannerPanel(standins::houseAd(0), where, false, screen, {});
            // The strip it keeps holds the whole banner.
            ASSERT_GE(banner.reserveBottom, where.y + where.h) << shape;
            const engine::Rect strip{0, 0, screen.x, banner.reserveBottom};
            engine::Overlay::of(*world.engine).show(std::move(banner));
            world.frames(300);  // past the menu's splash, the panels in place
            EXPECT_EQ(controlsUnder(*world.engine, strip), std::vector<std::string>{})
                << "scene " << scene << " at " << shape;
            EXPECT_EQ(controlsOffScreen(*world.engine, screen), std::vector<std::string>{})
                << "scene " << scene << " at " << shape;
        }
    }
}

// With a banner up in a window as wide as it is tall or wider, the layout shrinks above the
// banner's strip; the world's view must give the strip up too, or the draw button, which the
// layout keeps at its bottom, rises onto the product's lower end. (At the layout's own 9:16
// shape the two rectangles meet by a few pixels of the button art's transparent edge.)
TEST(WindowShapes, TheDrawButtonStaysBelowTheProductWithABannerUp) {
    const engine::Vec2 shapes[] = {{1000, 700}, {1920, 1080}, {960, 960}, {800, 960}};
    const struct {
        const char* product;
        int select;
        bool rolled;
    } products[] = {{"Cigarette", 0, false}, {"Cigar", 1, false}, {"Pipe", 2, false}, {"Rolled", 0, true}};
    for (engine::Vec2 screen : shapes) {
        const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        for (const auto& p : products) {
            GameWorld world;
            world.device.screen = screen;
            game::Selection::smoketypeSelect = p.select;
            game::Selection::isDoit = p.rolled;
            world.load(2);
            const engine::Overlay::PanelId banner = showBottomBanner(*world.engine, screen);
            world.frames(30);
            engine::GameObject* product = world.engine->find(std::string("Products/") + p.product);
            engine::GameObject* button = world.engine->find("Canvas/Inhale");
            ASSERT_TRUE(product && button) << p.product;
            ASSERT_TRUE(product->activeInHierarchy()) << p.product << " at " << shape;
            engine::Vec2 c[4];
            button->getComponent<engine::RectTransform>()->screenCorners(c);
            const float buttonTop = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
            EXPECT_LT(buttonTop, lowestSpriteY(*world.engine, *product)) << p.product << " at " << shape;
            // With the banner gone the view is the scene's own again, to the bit.
            engine::Overlay::of(*world.engine).hide(banner);
            world.frames(2);
            engine::Camera* camera = engine::Camera::main(*world.engine);
            ASSERT_TRUE(camera);
            EXPECT_EQ(camera->orthographicSize, 5.0f) << shape;
            EXPECT_EQ(camera->gameObject().position().y, 0.0f) << shape;
        }
    }
    game::Selection::smoketypeSelect = 0;
    game::Selection::isDoit = false;
}

// The medium rectangle at the top centre moves the vape's corner home button and the battery
// warning card down below it; neither may cover the other, nor lie under the ad, and the card
// leaves the puff button's middle uncovered (a press there on an empty battery asks for the
// large banner again).
TEST(WindowShapes, TheVapeWarningCardAndHomeButtonKeepClearOfTheMediumRectangleAndEachOther) {
    const engine::Vec2 shapes[] = {{540, 960}, {1080, 1920}, {360, 640}, {1000, 700}, {1920, 1080}};
    for (engine::Vec2 screen : shapes) {
        const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        GameWorld world;
        world.device.screen = screen;
        world.load(4);
        showBottomBanner(*world.engine, screen);
        const engine::Rect mrec = standins::bannerRect(screen, true, platform::AdAnchor::TopCenter);
        engine::Overlay::of(*world.engine)
            .show(standins::bannerPanel(standins::houseAd(1), mrec, true, screen, {}));
        engine::GameObject* warning = world.engine->find("Canvas/Warning");
        ASSERT_TRUE(warning);
        warning->setActive(true);
        world.frames(120);  // the card popped in and placed
        const engine::Rect card = screenRect(*world.engine, "Canvas/Warning/Card");
        const engine::Rect home = screenRect(*world.engine, "Canvas/Home");
        EXPECT_FALSE(overlap(card, home)) << "card y " << card.y << ".." << card.y + card.h << ", home y "
                                          << home.y << ".." << home.y + home.h << " at " << shape;
        EXPECT_FALSE(overlap(card, mrec)) << shape;
        const engine::Rect puff = screenRect(*world.engine, "Canvas/VapeButton");
        EXPECT_FALSE(overlap(card, {puff.x + puff.w * 0.5f, puff.y + puff.h * 0.5f, 1, 1})) << shape;
        EXPECT_EQ(controlsUnder(*world.engine, mrec), std::vector<std::string>{}) << shape;
    }
}

}  // namespace gametest
