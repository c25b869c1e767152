// The overlay layer: its panels draw after everything the scenes draw, and it takes the real
// presses on them (with their moves and release) before the app can see them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/media/overlay/Overlay.h"
#include "engine/media/render/RenderSystem.h"
#include "engine/media/ui/ClearOfOverlay.h"
#include "engine/media/ui/Ui.h"
#include "support/MediaTestKit.h"

namespace {

using namespace engine;
using mediatest::MediaWorld;
using K = PointerInput::Kind;

TEST(Overlay, PanelsDrawAboveEveryCanvasInTheirOrder) {
    MediaWorld w;
    Canvas& top = w.canvas("Top", 100);
    w.add<Image>(w.element("Back", top.gameObject(), {0, 0}, {540, 960}).gameObject()).setColor({0, 0, 1, 1});
    Overlay& overlay = Overlay::of(*w.engine);
    OverlayPanel high;
    high.order = 5;
    high.rect({0, 0, 540, 50}, {1, 0, 0, 1});
    OverlayPanel low;
    low.rect({0, 0, 540, 910}, {0, 1, 0, 1}).text({0, 900, 540, 60}, "Sponsored", 20, {1, 1, 1, 1});
    overlay.show(high);
    Overlay::PanelId lowId = overlay.show(low);
    w.frame();
    auto meshes = w.renderer.meshes();
    ASSERT_GE(meshes.size(), 3u);
    EXPECT_EQ(meshes[meshes.size() - 3]->vertices[0].color.b, 1);  // the canvas first
    EXPECT_EQ(meshes[meshes.size() - 2]->vertices[0].color.g, 1);  // the lower panel
    EXPECT_EQ(meshes.back()->vertices[0].color.r, 1);              // the higher one last
    ASSERT_EQ(w.renderer.texts().size(), 1u);
    EXPECT_EQ(w.renderer.texts()[0]->text, "Sponsored");
    EXPECT_EQ(w.renderer.commands.back().kind, DrawCommand::Kind::Mesh);  // order 5 above the text

    overlay.hide(lowId);
    EXPECT_FALSE(overlay.visible(lowId));
    w.frame();
    EXPECT_TRUE(w.renderer.texts().empty());
}

// A banner up for minutes is drawn tens of thousands of times: the draw list must not keep
// anything of the frames before.
TEST(Overlay, FramesWithAPanelUpHoldNoMoreThanTheFirst) {
    MediaWorld w;
    Canvas& canvas = w.canvas();
    w.add<Image>(w.element("Back", canvas.gameObject(), {0, 0}, {540, 960}).gameObject());
    OverlayPanel banner;
    banner.rect({0, 0, 540, 80}, {0, 0, 0, 1}).text({0, 0, 540, 80}, "Sponsored", 20, {1, 1, 1, 1});
    Overlay::of(*w.engine).show(banner);
    media::RenderSystem render;
    render.build(*w.engine);
    render.build(*w.engine);
    const size_t held = render.pooledCommands();
    for (int i = 0; i < 100; ++i) render.build(*w.engine);
    EXPECT_EQ(render.pooledCommands(), held);
    EXPECT_EQ(render.build(*w.engine).size(), 3u);  // the image, the strip and its text
}

// A full-screen ad that has loaded is prepared before it shows: the renderer gets its commands
// once, ahead, exactly as it later draws them; only the latest few wait for a renderer.
TEST(Overlay, APanelPreparedAheadReachesTheRendererOnceAsItIsDrawnLater) {
    MediaWorld w;
    Overlay& overlay = Overlay::of(*w.engine);
    OverlayPanel ad;
    ad.modal = true;
    ad.rect({0, 0, 540, 960}, {0, 0, 0, 0.7f})
        .image({100, 300, 340, 340}, "tile_pipe")
        .text({0, 200, 540, 60}, "Pipe Corner", 30, {1, 1, 1, 1});
    overlay.prepare(ad);
    EXPECT_TRUE(overlay.hasPrepared());
    w.frame();
    EXPECT_FALSE(overlay.hasPrepared());
    ASSERT_EQ(w.renderer.prepared.size(), 3u);
    EXPECT_TRUE(w.renderer.texts().empty());  // nothing of it drawn yet
    w.frame();
    EXPECT_EQ(w.renderer.prepared.size(), 3u);  // handed over once

    overlay.show(ad);
    w.frame();
    const auto& drawn = w.renderer.commands;
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_TRUE(std::equal(drawn.end() - 3, drawn.end(), w.renderer.prepared.begin()));

    for (int i = 0; i < 10; ++i) overlay.prepare(ad);
    EXPECT_EQ(overlay.takePrepared().size(), 4u * 3u);
}

// A floating ad marks its area; the controls that keep clear of it move the least they can out
// of it (or shrink into the tallest gap), and go back when it goes.
TEST(Overlay, MarkedControlsMoveOutOfAFloatingPanelAndBack) {
    struct Case {
        const char* what;
        Rect ad;          // the panel's keep-clear area
        Vec2 size;        // the control's
        float wantY;      // where its rectangle's bottom ends up
        float wantScale;  // and its scale
    } cases[] = {
        // the margin is a hundredth of the canvas's height, 9.6
        {"below a top card", {40, 560, 460, 400}, {300, 200}, 350.4f, 1},
        {"above a centred card, the nearer side", {40, 300, 460, 400}, {300, 200}, 709.6f, 1},
        {"shrunk into the tallest gap", {40, 200, 460, 700}, {300, 400}, 0, 0.476f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaWorld w;
        Canvas& canvas = w.canvas();
        RectTransform& card = w.element("Card", canvas.gameObject(), {0, 300}, c.size);  // centred at y 780
        card.gameObject().addComponent<ClearOfOverlay>().minScale = 0.3f;
        Overlay& overlay = Overlay::of(*w.engine);
        OverlayPanel ad;
        ad.rect(c.ad, {1, 1, 1, 1});
        ad.keepClear = c.ad;
        const Overlay::PanelId id = overlay.show(ad);
        w.frame();
        Vec2 corners[4];
        card.screenCorners(corners);
        EXPECT_NEAR(corners[0].y, c.wantY, 0.5f);
        EXPECT_NEAR(card.gameObject().localScale().x, c.wantScale, 1e-3f);
        overlay.hide(id);
        w.frame();
        EXPECT_EQ(card.gameObject().localPosition(), (Vec3{0, 300, 0}));
        EXPECT_EQ(card.gameObject().localScale(), (Vec3{1, 1, 1}));
    }
}

TEST(Overlay, TakesPressesOnItsPanelsAndClicksItsButtons) {
    MediaWorld w;
    Overlay& overlay = Overlay::of(*w.engine);
    std::vector<std::string> clicks;
    OverlayPanel banner;  // not modal: only its own area
    banner.rect({0, 0, 540, 80}, {0, 0, 0, 1})
        .button({440, 10, 90, 60}, "X", {1, 1, 1, 1}, {0, 0, 0, 1}, 20, [&] { clicks.push_back("close"); });
    Overlay::PanelId bannerId = overlay.show(banner);

    EXPECT_FALSE(overlay.takePointer({K::Down, {270, 500}}));  // above the banner: the app's press
    EXPECT_FALSE(overlay.takePointer({K::Move, {270, 40}}));   // its moves stay the app's
    EXPECT_FALSE(overlay.takePointer({K::Up, {480, 40}}));
    EXPECT_TRUE(clicks.empty());

    EXPECT_TRUE(overlay.takePointer({K::Down, {100, 40}}));  // on the strip, not the button
    EXPECT_TRUE(overlay.takePointer({K::Up, {480, 40}}));
    EXPECT_TRUE(clicks.empty());

    EXPECT_TRUE(overlay.takePointer({K::Down, {480, 40}}));
    EXPECT_TRUE(overlay.takePointer({K::Move, {300, 500}}));
    EXPECT_TRUE(overlay.takePointer({K::Up, {300, 500}}));  // released off the button
    EXPECT_TRUE(clicks.empty());

    EXPECT_TRUE(overlay.takePointer({K::Down, {480, 40}}));
    EXPECT_TRUE(overlay.takePointer({K::Up, {485, 45}}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"close"}));

    OverlayPanel full;  // modal: every press while up, wherever it lands
    full.modal = true;
    full.order = 10;
    full.button({200, 400, 140, 60}, "Close", {1, 1, 1, 1}, {0, 0, 0, 1}, 20, [&] {
        clicks.push_back("full");
        overlay.hide(bannerId);  // a handler may change the panels
    });
    Overlay::PanelId fullId = overlay.show(full);
    EXPECT_TRUE(overlay.takePointer({K::Down, {10, 900}}));
    EXPECT_TRUE(overlay.takePointer({K::Up, {10, 900}}));
    EXPECT_TRUE(overlay.takePointer({K::Down, {480, 40}}));  // the banner's button, under the ad
    EXPECT_TRUE(overlay.takePointer({K::Up, {480, 40}}));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(overlay.takePointer({K::Down, {270, 430}}));
    EXPECT_TRUE(overlay.takePointer({K::Up, {270, 430}}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"close", "full"}));
    EXPECT_FALSE(overlay.visible(bannerId));

    overlay.hide(fullId);
    EXPECT_TRUE(overlay.empty());
    EXPECT_FALSE(overlay.takePointer({K::Down, {270, 430}}));
}

// A page whose back nobody else reports (an ad's landing page) tells the back listeners when the
// user leaves it, by its back button or the back key; a panel that does not report it, or a
// button that is not its back, tells nothing.
TEST(Overlay, GoingBackFromAPanelThatReportsItIsTold) {
    MediaWorld w;
    Overlay& overlay = Overlay::of(*w.engine);
    std::vector<std::string> heard;
    overlay.onUserBack([&] { heard.push_back("told"); });
    auto page = [&](bool reports) {
        OverlayPanel p;
        p.modal = true;
        p.reportsBack = reports;
        p.onBack = [&] { heard.push_back("back"); };
        p.button({0, 900, 60, 60}, "<", {1, 1, 1, 1}, {0, 0, 0, 1}, 20, p.onBack);
        p.items.back().goesBack = true;
        p.button({200, 400, 140, 60}, "Open", {1, 1, 1, 1}, {0, 0, 0, 1}, 20,
                 [&] { heard.push_back("open"); });
        return p;
    };
    auto click = [&](Vec2 at) {
        overlay.takePointer({K::Down, at});
        overlay.takePointer({K::Up, at});
    };
    Overlay::PanelId quiet = overlay.show(page(false));
    click({30, 930});
    EXPECT_TRUE(overlay.takeBack());
    EXPECT_EQ(heard, (std::vector<std::string>{"back", "back"}));
    overlay.hide(quiet);

    heard.clear();
    overlay.show(page(true));
    click({270, 430});
    click({30, 930});
    EXPECT_TRUE(overlay.takeBack());
    EXPECT_EQ(heard, (std::vector<std::string>{"open", "told", "back", "told", "back"}));
}

}  // namespace
