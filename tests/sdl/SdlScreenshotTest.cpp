// Offscreen screenshots of real scenes: a sprite lands on the pixels the camera says, and a
// sprite that cannot be found is reported once while the rest of the frame still draws.
#include <gtest/gtest.h>

#include <memory>

#include "SdlTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/media/Media.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/render/Renderers.h"
#include "engine/sdl/Sdl.h"
#include "support/CoreFixtures.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using sdltest::Rgb;

const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

// An engine drawing through the offscreen renderer, with the fixture sprites as its assets.
struct ScreenWorld {
    engine::Registry registry;
    coretest::CoreMemoryStore store;
    engine::FixedDevice device;
    engine::Assets assets{std::filesystem::path(SMOULDER_TEST_DATA_DIR) / "sdl"};
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::MediaSystems> media;
    std::unique_ptr<engine::sdl::OffscreenRenderer> screen;
    std::vector<std::string> warnings;

    ScreenWorld() {
        engine::registerMediaComponents(registry);
        engine = std::make_unique<engine::Engine>(registry, store, device);
        engine->setAssets(&assets);
        engine->log().setStderr(false);
        engine->log().addSink([this](engine::LogLevel level, const std::string& text) {
            if (level != engine::LogLevel::Info) warnings.push_back(text);
        });
        media = std::make_unique<engine::MediaSystems>(*engine);
        screen = engine::sdl::makeOffscreenRenderer(assets, engine->log(), device.screen);
        media->setRenderBackend(screen.get());
    }
    ~ScreenWorld() { media->setRenderBackend(nullptr); }

    engine::Camera& camera(Vec3 at) {
        engine::GameObject& o = engine->createObject("Main Camera");
        o.setLocalPosition(at);
        auto& c = o.addComponent<engine::Camera>();
        c.background = {0, 1, 0, 1};
        return c;
    }
    engine::SpriteRenderer& sprite(const std::string& name, Vec3 at, Vec3 scale) {
        engine::GameObject& o = engine->createObject(name);
        o.setLocalPosition(at);
        o.setLocalScale(scale);
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.setSprite(assets.sprite(name).value_or(engine::Sprite{name, {100, 100}, 100}));
        return r;
    }
    sdltest::Png shoot(const std::string& name) {
        engine->frame(1.0f / 60.0f, true);
        const auto file = sdltest::tempPng(name);
        EXPECT_TRUE(screen->savePng(file));
        sdltest::Png png(file);
        std::filesystem::remove(file);
        return png;
    }
};

// The fixture is red over blue, so a flipped texture or a flipped screen shows as well as a
// misplaced one. The camera is off centre and the sprite stretched, so neither hides an error.
TEST(SdlScreenshot, SpriteLandsWhereTheCameraPutsIt) {
    ScreenWorld w;
    ASSERT_NE(w.screen, nullptr);
    engine::Camera& camera = w.camera({0.5f, 0.2f, -10});
    engine::SpriteRenderer& sprite = w.sprite("two_tone", {1.3f, -0.7f, 0}, {1.5f, 1, 1});
    const sdltest::Png png = w.shoot("two_tone");
    ASSERT_TRUE(png.valid());
    ASSERT_EQ(png.width(), 540);
    ASSERT_EQ(png.height(), 960);

    const Vec3 c = camera.worldToScreen(sprite.gameObject().position());
    const Vec2 center{c.x, c.y};
    const Vec2 size = sprite.worldSize() * camera.pixelsPerUnit();
    ASSERT_GT(size.x, 100.0f);  // 1.5 units wide at about 96 pixels per unit

    struct Probe {
        float fx, fy;  // fraction of the sprite's size from its centre
        Rgb expected;
    };
    const Probe probes[] = {
        {0, 0.3f, kRed},      {0.4f, 0.4f, kRed},    {-0.4f, 0.1f, kRed},  {0, -0.3f, kBlue},
        {0.4f, -0.4f, kBlue}, {-0.4f, -0.1f, kBlue}, {0.6f, 0, kGreen},    {-0.6f, 0, kGreen},
        {0, 0.6f, kGreen},    {0, -0.6f, kGreen},    {0.6f, 0.6f, kGreen},
    };
    for (const Probe& p : probes) {
        const Vec2 at{center.x + p.fx * size.x, center.y + p.fy * size.y};
        const Rgb got = png.at(at);
        EXPECT_TRUE(sdltest::near(got, p.expected))
            << "at (" << at.x << ", " << at.y << "), " << p.fx << " x " << p.fy << " of the sprite: got "
            << sdltest::show(got) << ", expected " << sdltest::show(p.expected);
    }
}

TEST(SdlScreenshot, MissingSpriteIsReportedOnceAndTheRestStillDraws) {
    ScreenWorld w;
    ASSERT_NE(w.screen, nullptr);
    engine::Camera& camera = w.camera({0, 0, -10});
    w.sprite("no_such_sprite", {-1, 0, 0}, {1, 1, 1});
    engine::SpriteRenderer& drawn = w.sprite("two_tone", {1, 0, 0}, {1, 1, 1});
    w.engine->frame(1.0f / 60.0f, true);
    const sdltest::Png png = w.shoot("missing");

    ASSERT_EQ(w.warnings.size(), 1u) << (w.warnings.empty() ? "" : w.warnings.front());
    EXPECT_NE(w.warnings.front().find("no_such_sprite"), std::string::npos) << w.warnings.front();
    const Vec3 c = camera.worldToScreen(drawn.gameObject().position());
    EXPECT_TRUE(sdltest::near(png.at({c.x, c.y + 20}), kRed)) << sdltest::show(png.at({c.x, c.y + 20}));
    const Vec3 gap = camera.worldToScreen({-1, 0, 0});
    EXPECT_TRUE(sdltest::near(png.at({gap.x, gap.y}), kGreen)) << sdltest::show(png.at({gap.x, gap.y}));
}

}  // namespace

// What the services put up over the app is in the screenshot, over the scene's sprites.
TEST(SdlScreenshot, OverlayPanelsShowOverTheScene) {
    ScreenWorld w;
    ASSERT_NE(w.screen, nullptr);
    w.camera({0, 0, -10});
    w.sprite("two_tone", {0, 0, 0}, {2, 2, 1});
    engine::OverlayPanel strip;
    strip.rect({0, 430, 540, 100}, {0, 0, 1, 1});  // across the sprite's middle
    engine::Overlay::of(*w.engine).show(strip);
    const sdltest::Png png = w.shoot("overlay");
    ASSERT_TRUE(png.valid());
    EXPECT_TRUE(sdltest::near(png.at({270, 480}), kBlue)) << sdltest::show(png.at({270, 480}));
    EXPECT_TRUE(sdltest::near(png.at({20, 480}), kBlue)) << sdltest::show(png.at({20, 480}));
    EXPECT_TRUE(sdltest::near(png.at({270, 560}), kRed)) << sdltest::show(png.at({270, 560}));
    EXPECT_TRUE(sdltest::near(png.at({20, 900}), kGreen)) << sdltest::show(png.at({20, 900}));
}
