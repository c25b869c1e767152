// The window loop under SDL's dummy video driver: SDL input reaches the engine in engine screen
// space, the keyboard shakes the accelerometer, the device learns the screen size, and the
// screenshot frame is written.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "SdlTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/media/Media.h"
#include "engine/media/render/Renderers.h"
#include "engine/sdl/Sdl.h"
#include "support/CoreFixtures.h"

namespace {

using engine::Vec2;

// Records what the engine's input shows, frame by frame.
class InputProbe : public engine::Component {
public:
    std::vector<engine::PointerInput> events;
    float strongestG = 0;
    int frames = 0;
    void update() override {
        const engine::Input& in = engine().input();
        events.insert(events.end(), in.frameEvents().begin(), in.frameEvents().end());
        const engine::Vec3 a = in.acceleration();
        strongestG = std::max(strongestG, std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z));
        ++frames;
    }
};

void push(const SDL_Event& e) {
    ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1) << SDL_GetError();
}

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
    return e;
}

SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

TEST(SdlWindow, InputReachesTheEngineInScreenSpaceAndTheScreenshotIsWritten) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);  // so events can wait for the loop
    engine::Registry registry;
    engine::registerMediaComponents(registry);
    coretest::CoreMemoryStore store;
    engine::FixedDevice device;
    device.screen = {1, 1};
    engine::Assets assets{std::filesystem::path(SMOULDER_TEST_DATA_DIR) / "sdl"};
    engine::Engine engine(registry, store, device);
    engine.setAssets(&assets);
    engine.log().setStderr(false);
    engine::MediaSystems media(engine);
    engine::GameObject& cameraObject = engine.createObject("Main Camera");
    cameraObject.addComponent<engine::Camera>().background = {0, 0, 1, 1};
    auto& probe = cameraObject.addComponent<InputProbe>();

    push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    push(mouseButton(SDL_MOUSEBUTTONUP, 100, 200));
    push(finger(SDL_FINGERDOWN, 0.25f, 0.75f));
    push(finger(SDL_FINGERUP, 0.25f, 0.75f));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_s;
    push(key);

    engine::sdl::WindowOptions options;
    options.screenshotFrame = 2;
    options.screenshotFile = sdltest::tempPng("window");
    options.quitAfterSeconds = 0.3;
    EXPECT_EQ(engine::sdl::runWindow(engine, media, assets, options), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);

    EXPECT_EQ(device.screen, (Vec2{540, 960}));
    EXPECT_GE(probe.frames, 2);
    ASSERT_EQ(probe.events.size(), 4u);
    using Kind = engine::PointerInput::Kind;
    const std::pair<Kind, Vec2> expected[] = {{Kind::Down, {100.5f, 759.5f}},
                                              {Kind::Up, {100.5f, 759.5f}},
                                              {Kind::Down, {135, 240}},
                                              {Kind::Up, {135, 240}}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(probe.events[i].kind, expected[i].first) << i;
        EXPECT_NEAR(probe.events[i].position.x, expected[i].second.x, 0.01) << i;
        EXPECT_NEAR(probe.events[i].position.y, expected[i].second.y, 0.01) << i;
    }
    EXPECT_GT(probe.strongestG, 2.5f);  // the S key's jolt

    const sdltest::Png png(options.screenshotFile);
    ASSERT_TRUE(png.valid()) << options.screenshotFile;
    EXPECT_TRUE(sdltest::near(png.at({270, 480}), {0, 0, 255})) << sdltest::show(png.at({270, 480}));
    std::filesystem::remove(options.screenshotFile);
}

// SDL's software renderer says it waits for vertical sync but presents at once (on the dummy
// driver as on a desktop without framebuffer acceleration): the loop still keeps to its rate.
TEST(SdlWindow, LoopNeverRunsAboveItsTargetRateWhateverTheRendererClaims) {
    engine::Registry registry;
    engine::registerMediaComponents(registry);
    coretest::CoreMemoryStore store;
    engine::FixedDevice device;
    engine::Assets assets{std::filesystem::path(SMOULDER_TEST_DATA_DIR) / "sdl"};
    engine::Engine engine(registry, store, device);
    engine.setAssets(&assets);
    engine.log().setStderr(false);
    engine::MediaSystems media(engine);
    engine::GameObject& cameraObject = engine.createObject("Main Camera");
    cameraObject.addComponent<engine::Camera>();
    auto& probe = cameraObject.addComponent<InputProbe>();

    engine::sdl::WindowOptions options;
    options.fps = 40;
    options.quitAfterSeconds = 0.5;
    EXPECT_EQ(engine::sdl::runWindow(engine, media, assets, options), 0);
    EXPECT_GE(probe.frames, 2);
    EXPECT_LE(probe.frames, 0.5 * 40 + 2);  // a slow machine draws fewer, never more
}

}  // namespace
