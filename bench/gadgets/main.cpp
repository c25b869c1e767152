// bench-gadgets: frame cost of the gadget scene with a taser held (its sparks, its own and the
// shared flicker overlay, the torch strobing every frame), drawn by SDL's software renderer at
// 540x960, and the torch a second: the bridge's calls, the writes a phone's flash LED gets (the
// real backend over a counting file writer: only changes reach the file) and the changes of a
// desktop's screen flash (held to three flashes a second). The battery is kept full so the
// taser stays held.
//
// Usage: bench-gadgets [--assets DIR] [--rounds N] [--frames N]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchOptions.h"
#include "devices/LedTorch.h"
#include "devices/ScreenFlash.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/sdl/Sdl.h"
#include "engine/store/SettingsStore.h"
#include "gadgets/CollectionViewsManager.h"
#include "gadgets/GamePlayController.h"
#include "gadgets/ReferenceContainer.h"
#include "game/Game.h"
#include "platform/Platform.h"
#include "platform/Torch.h"

namespace {

constexpr int kNightPatrol = 6;
constexpr float kFrame = 1.0f / 60.0f;

using bench::Options;

// Hands every call of the bridge to both real backends, and counts the calls.
class BothBackends : public platform::Torch {
public:
    explicit BothBackends(engine::Engine& engine)
        : led(
              {"white:flash", "/bench/white:flash", 255},
              [this](const std::filesystem::path&, int) {
                  ++ledFileWrites;
                  return 0;
              },
              [](const std::string&, int, std::string&) { return true; }),
          screen([&engine] { return engine.time().unscaledTime; }) {}
    int calls = 0;
    int ledFileWrites = 0;
    devices::LedTorch led;
    devices::ScreenFlashTorch screen;
    bool set(bool on, std::string& error) override {
        ++calls;
        screen.set(on, error);
        return led.set(on, error);
    }
    bool available() const override { return true; }
};

template <class T>
T& find(engine::Engine& engine, const std::string& path) {
    engine::GameObject* o = engine.find(path);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c) {
        std::fprintf(stderr, "bench-gadgets: the scene has no %s\n", path.c_str());
        std::exit(1);
    }
    return *c;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const Options options = bench::parseOptions(argc, argv, 120);

    engine::Registry registry;
    engine::registerMediaComponents(registry);
    game::registerGameComponents(registry);
    engine::Assets assets(options.assets);
    engine::SceneFiles scenes(assets);
    auto settings = engine::makeMemorySettings();
    engine::FixedDevice device;
    device.screen = {540, 960};
    engine::Engine engine(registry, *settings, device);
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.log().setStderr(false);
    engine::MediaSystems media(engine);
    auto renderer = engine::sdl::makeOffscreenRenderer(assets, engine.log(), device.screen);
    media.setRenderBackend(renderer.get());
    BothBackends& torch = platform::attach<platform::Torch>(engine, std::make_unique<BothBackends>(engine));

    engine.loadScene(3);
    engine.frame(kFrame, false);
    find<game::CollectionViewsManager>(engine, "Menu").SetObject(kNightPatrol);
    for (int i = 0; i < 150; ++i) engine.frame(kFrame, false);  // past the splash gauge
    find<game::GamePlayController>(engine, "GameplayController").OnItemTapped();
    for (int i = 0; i < 60; ++i) engine.frame(kFrame, true);  // past the first flash's hold

    std::vector<double> ms, calls, ledWrites, screenWrites;
    for (int round = 0; round < options.rounds; ++round) {
        const int callsBefore = torch.calls, ledBefore = torch.led.writes(),
                  screenBefore = torch.screen.writes();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < options.frames; ++i) {
            game::setGadgetBattery(1.0f);
            engine.frame(kFrame, true);
            torch.screen.lit();  // what a window would draw this frame
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        const double seconds = options.frames * static_cast<double>(kFrame);
        ms.push_back(spent.count() / options.frames);
        calls.push_back((torch.calls - callsBefore) / seconds);
        ledWrites.push_back((torch.led.writes() - ledBefore) / seconds);
        screenWrites.push_back((torch.screen.writes() - screenBefore) / seconds);
        std::printf(
            "round %d: %.3f ms per frame; a second: %.0f torch calls, %.0f LED writes, %.0f screen-flash "
            "changes\n",
            round + 1, ms.back(), calls.back(), ledWrites.back(), screenWrites.back());
    }
    if (torch.ledFileWrites != torch.led.writes()) {
        std::fprintf(stderr, "bench-gadgets: the LED counted %d writes, its file got %d\n",
                     torch.led.writes(), torch.ledFileWrites);
        return 1;
    }
    media.setRenderBackend(nullptr);
    std::printf(
        "gadgets: %.2f ms per frame with the taser held at 540x960; a second: %.0f torch calls, "
        "%.0f LED writes, %.0f screen-flash changes\n",
        bench::median(ms), bench::median(calls), bench::median(ledWrites), bench::median(screenWrites));
    return 0;
}
