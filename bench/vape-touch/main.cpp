// bench-vape-touch: the vape scene's busiest look, drawn by SDL's software renderer at 540x960:
// three puffs stacked in one cloud (a release every 0.6 s keeps it full) and a finger dragged
// back and forth through it without a pause, against the same cloud with no finger. Prints the
// frame cost of each, and what the finger's stirring itself costs (the SmokeFeel step).
//
// Usage: bench-vape-touch [--assets DIR] [--rounds N] [--frames N]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../BenchOptions.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Media.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Renderers.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/sdl/Sdl.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "game/feel/FeelSettings.h"
#include "vape/VapeGameManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    engine::Registry registry;
    engine::Assets assets;
    engine::SceneFiles scenes{assets};
    std::unique_ptr<engine::SettingsStore> settings = engine::makeMemorySettings();
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::MediaSystems> media;
    std::unique_ptr<engine::RenderBackend> renderer;
    game::VapeGameManager* vape = nullptr;
    engine::ParticleSystem* cloud = nullptr;
    long frame = 0;

    explicit Scene(const bench::Options& o) : assets(o.assets) {
        engine::registerMediaComponents(registry);
        game::registerGameComponents(registry);
        device.screen = {540, 960};
        engine = std::make_unique<engine::Engine>(registry, *settings, device);
        engine->setAssets(&assets);
        engine->setSceneProvider(&scenes);
        engine->log().setStderr(false);
        media = std::make_unique<engine::MediaSystems>(*engine);
        renderer = engine::sdl::makeOffscreenRenderer(assets, engine->log(), device.screen);
        media->setRenderBackend(renderer.get());
        engine->loadScene(4);
        engine->frame(kFrame, false);
        vape = engine->findAll<game::VapeGameManager>().at(0);
        cloud = engine->find("Cloud")->getComponent<engine::ParticleSystem>();
    }
    ~Scene() { media->setRenderBackend(nullptr); }

    // A puff every 0.6 s: 0.3 s drawn, then released.
    void puff() {
        const long t = frame % 36;
        if (t == 0) vape->DownVape();
        if (t == 18) vape->UpVape();
        vape->battervaluedec = 1.0f;
    }
    // Sweeps across the cloud and back, 2.5 times a second, always moving.
    engine::Vec2 finger() const {
        const double s = static_cast<double>(frame) * kFrame * 2.5 * 3.14159265;
        return {static_cast<float>(270 + 200 * std::sin(s)),
                static_cast<float>(430 + 60 * std::sin(2.1 * s))};
    }
    void step(bool touching, bool render) {
        puff();
        if (touching) engine->input().pushPointer({engine::PointerInput::Kind::Move, finger()});
        engine->frame(kFrame, render);
        ++frame;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const bench::Options options = bench::parseOptions(argc, argv, 120);

    Scene s(options);
    for (int i = 0; i < 120; ++i) s.step(false, false);  // three puffs out: the cloud is full
    s.engine->input().pushPointer({engine::PointerInput::Kind::Down, s.finger()});
    s.step(true, true);

    std::vector<double> touched, plain, stirring;
    int particles = 0;
    for (int round = 0; round < options.rounds; ++round) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool touching = pass == 0;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < options.frames; ++i) s.step(touching, true);
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            (touching ? touched : plain).push_back(spent.count() / options.frames);
        }
        // The stirring alone: the same frames without drawing, touch on and off.
        double steps[2];
        for (int on = 1; on >= 0; --on) {
            s.settings->setInt(game::feel::kTouchKey, on);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < options.frames; ++i) s.step(true, false);
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            steps[on] = spent.count() / options.frames;
        }
        s.settings->setInt(game::feel::kTouchKey, 1);
        stirring.push_back(std::max(0.0, steps[1] - steps[0]));
        particles = s.cloud->aliveCount();
        std::printf(
            "round %d: %.3f ms per frame with the finger, %.3f without; stirring %.4f ms; %d particles\n",
            round + 1, touched.back(), plain.back(), stirring.back(), particles);
    }
    std::printf(
        "vape touch: %.2f ms per frame with three puffs and a dragging finger at 540x960 (%.2f ms without "
        "the finger; the stirring itself %.3f ms), %d particles\n",
        bench::median(touched), bench::median(plain), bench::median(stirring), particles);
    return 0;
}
