// bench-gadgets: frame cost of the gadget scene with a taser held (its sparks, its own and the
// shared flicker overlay, the torch strobing every frame), drawn by SDL's software renderer at
// 540x960, and how many torch writes a real backend would make a second (only changes reach
// the device). The battery is kept full so the taser stays held.
//
// Usage: bench-gadgets [--assets DIR] [--rounds N] [--frames N]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../BenchOptions.h"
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

// Counts the switches that reach it.
class CountingTorch : public platform::Torch {
public:
    int writes = 0;
    bool set(bool, std::string&) override {
        ++writes;
        return true;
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
    CountingTorch& torch = platform::attach<platform::Torch>(engine, std::make_unique<CountingTorch>());

    engine.loadScene(3);
    engine.frame(kFrame, false);
    find<game::CollectionViewsManager>(engine, "Menu").SetObject(kNightPatrol);
    for (int i = 0; i < 150; ++i) engine.frame(kFrame, false);  // past the splash gauge
    find<game::GamePlayController>(engine, "GameplayController").OnItemTapped();
    for (int i = 0; i < 60; ++i) engine.frame(kFrame, true);  // past the first flash's hold

    std::vector<double> ms, writesPerSecond;
    for (int round = 0; round < options.rounds; ++round) {
        const int before = torch.writes;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < options.frames; ++i) {
            game::setGadgetBattery(1.0f);
            engine.frame(kFrame, true);
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        ms.push_back(spent.count() / options.frames);
        writesPerSecond.push_back((torch.writes - before) / (options.frames * static_cast<double>(kFrame)));
        std::printf("round %d: %.3f ms per frame, %.0f torch writes per second\n", round + 1, ms.back(),
                    writesPerSecond.back());
    }
    media.setRenderBackend(nullptr);
    std::printf("gadgets: %.2f ms per frame with the taser held at 540x960, %.0f torch writes per second\n",
                median(ms), median(writesPerSecond));
    return 0;
}
