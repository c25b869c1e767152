// bench-gadgets: the gadget scene's and the vape's busiest moments in the app's own window (the
// renderer it takes without a GPU: SDL's software renderer, presented as the window loop does),
// each started on its scene and played by scripted mouse events: a taser held (its sparks, its
// own and the shared flicker overlay, the torch strobing: on a desktop the screen flash drawn
// over the scene), and the vape after three quick puffs. Prints each one's frame work, median
// and 99th percentile. Then the torch a second, stepped without drawing: the bridge's calls,
// the writes a phone's flash LED gets (the real backend over a counting file writer: only
// changes reach the file) and the changes of a desktop's screen flash (held to three flashes a
// second). The battery is kept full so the taser stays held.
//
// Usage: bench-gadgets [--assets DIR] [--rounds N] [--frames N] [--size WxH]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchOptions.h"
#include "../WindowSession.h"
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

// Runs `script` on `scene` for each session, printing each one's frame work between its two
// marks; returns the medians of the sessions' medians and 99th percentiles.
std::pair<double, double> busiest(bench::WindowSession& w, int scene, const char* what, int sessions,
                                  const bench::WindowSession::Script& script) {
    std::vector<double> medians, p99s;
    for (int i = 0; i < sessions; ++i) {
        if (!w.run(scene, script)) std::exit(1);
        const bench::SpanFigures f = w.marked(0);
        medians.push_back(f.median);
        p99s.push_back(f.p99);
        std::printf("%s, session %d: frame work median %.2f ms, p99 %.2f ms, worst %.2f ms over %d frames\n",
                    what, i + 1, f.median, f.p99, f.worst, f.frames);
    }
    return {bench::median(medians), bench::median(p99s)};
}

// A taser held: the Tasers shelf, Night patrol, then the finger on it for three seconds.
bench::WindowSession::Script taserHeld() {
    return [step = 0, next = int64_t{0}](bench::WindowSession& w, engine::Engine& e, int64_t frame) mutable {
        if (frame > 60 * 60) w.fail("the taser's shelf never came");
        if (frame < next) {
            if (step == 3) game::setGadgetBattery(1.0f);
            return;
        }
        if (step == 0 && w.tapObject(e, "Menu/Selection/Tasers")) {
            step = 1, next = frame + 60;
        } else if (step == 1 && w.tapObject(e, "Menu/Tasers/Card" + std::to_string(kNightPatrol))) {
            step = 2, next = frame + 90;
        } else if (step == 2) {
            w.press(270, 600);
            w.mark(frame + 30);  // past the first flash's hold
            step = 3, next = frame + 30 + 180;
        } else if (step == 3) {
            w.mark(frame);
            w.release();
            w.quit();
        }
    };
}

// Three quick puffs (half a second drawn, 0.15 s apart) and the clouds they leave, 2.5 s.
void vapePuffs(bench::WindowSession& w, engine::Engine&, int64_t frame) {
    constexpr int64_t kStart = 240, kPuff = 30, kGap = 9, kAfter = 150;
    if (frame == kStart) w.mark(frame);
    for (int64_t p = 0; p < 3; ++p) {
        const int64_t down = kStart + p * (kPuff + kGap);
        if (frame == down) w.press(270, 776);
        if (frame == down + kPuff) w.release();
    }
    if (frame == kStart + 3 * (kPuff + kGap) + kAfter) {
        w.mark(frame);
        w.quit();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Options options = bench::parseOptions(argc, argv, 120);
    const SDL_Point size = bench::windowSize(argc, argv);
    int sessions = 2;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sessions") sessions = std::max(1, std::atoi(argv[i + 1]));

    const auto dir = bench::sessionFolder("bench-gadgets");
    bench::WindowSession window(dir, size.x, size.y);
    window.assets = options.assets;
    const auto [taserMedian, taserP99] = busiest(window, 3, "taser held", sessions, taserHeld());
    const auto [vapeMedian, vapeP99] = busiest(window, 4, "vape, three quick puffs", sessions, vapePuffs);
    std::filesystem::remove_all(dir);

    // The torch, stepped without drawing: its calls and writes do not depend on the picture.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::Registry registry;
    engine::registerMediaComponents(registry);
    game::registerGameComponents(registry);
    registry.resetStatics();
    engine::Assets assets(options.assets);
    engine::SceneFiles scenes(assets);
    auto settings = engine::makeMemorySettings();
    engine::FixedDevice device;
    device.screen = {static_cast<float>(size.x), static_cast<float>(size.y)};
    engine::Engine engine(registry, *settings, device);
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.log().setStderr(false);
    engine::MediaSystems media(engine);
    BothBackends& torch = platform::attach<platform::Torch>(engine, std::make_unique<BothBackends>(engine));

    engine.loadScene(3);
    engine.frame(kFrame, false);
    find<game::CollectionViewsManager>(engine, "Menu").SetObject(kNightPatrol);
    for (int i = 0; i < 150; ++i) engine.frame(kFrame, false);  // past the splash gauge
    find<game::GamePlayController>(engine, "GameplayController").OnItemTapped();
    for (int i = 0; i < 60; ++i) engine.frame(kFrame, false);  // past the first flash's hold

    std::vector<double> calls, ledWrites, screenWrites;
    for (int round = 0; round < options.rounds; ++round) {
        const int callsBefore = torch.calls, ledBefore = torch.led.writes(),
                  screenBefore = torch.screen.writes();
        for (int i = 0; i < options.frames; ++i) {
            game::setGadgetBattery(1.0f);
            engine.frame(kFrame, false);
            torch.screen.lit();  // what a window would draw this frame
        }
        const double seconds = options.frames * static_cast<double>(kFrame);
        calls.push_back((torch.calls - callsBefore) / seconds);
        ledWrites.push_back((torch.led.writes() - ledBefore) / seconds);
        screenWrites.push_back((torch.screen.writes() - screenBefore) / seconds);
    }
    if (torch.ledFileWrites != torch.led.writes()) {
        std::fprintf(stderr, "bench-gadgets: the LED counted %d writes, its file got %d\n",
                     torch.led.writes(), torch.ledFileWrites);
        return 1;
    }
    std::printf(
        "gadgets: %s at %dx%d, the taser held %.2f ms of frame work (p99 %.2f), the vape after three "
        "quick "
        "puffs %.2f ms (p99 %.2f); the torch a second: %.0f calls, %.0f LED writes, %.0f screen-flash "
        "changes\n",
        bench::WindowSession::where().c_str(), size.x, size.y, taserMedian, taserP99, vapeMedian, vapeP99,
        bench::median(calls), bench::median(ledWrites), bench::median(screenWrites));
    return 0;
}
