// Wiring: registry, assets, scene files, settings, device, engine, media, and then either the
// window with sound or a headless run with its scenario and trace.
#include "app/App.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/Services.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/headless/RecordingAudio.h"
#include "engine/headless/Runner.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/sdl/Sdl.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "standins/Hub.h"
#include "standins/Steering.h"

namespace app {

namespace {

// Headless runs start at the same wall-clock moment every time, so they replay exactly.
constexpr auto kPinnedStart =
    std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{10};

int fail(const std::string& message, int status) {
    std::cerr << "smoulder: " << message << "\n";
    return status;
}

std::unique_ptr<engine::SettingsStore> openSettings(const Options& o, engine::Log& log) {
    auto dir = dataDir(o);
    if (!dir) {
        log.warning("settings: no data folder (no --data-dir, $XDG_DATA_HOME or $HOME); kept in memory only");
        return engine::makeMemorySettings();
    }
    return engine::openSqliteSettings(*dir, log);
}

struct World {
    engine::Registry registry;
    std::unique_ptr<engine::Assets> assets;
    std::unique_ptr<engine::SceneFiles> scenes;
    engine::Log bootLog;  // for what happens before the engine exists
    std::unique_ptr<engine::SettingsStore> settings;
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine;
};

// Everything up to the engine; a message and a status when something cannot start.
std::optional<int> buildWorld(const Options& o, World& w, engine::Trace* trace) {
    std::filesystem::path root = assetsRoot(o);
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return fail("the assets folder " + root.string() + " does not exist; give one with --assets DIR", 2);
    w.assets = std::make_unique<engine::Assets>(root);
    engine::registerMediaComponents(w.registry);
    game::registerGameComponents(w.registry);
    w.registry.resetStatics();  // a run starts from the game's first values, also when not the first
    w.scenes = std::make_unique<engine::SceneFiles>(*w.assets);
    try {
        w.scenes->checkAll(w.registry);
    } catch (const engine::SceneLoadError& e) {
        return fail(e.what(), 2);
    }
    if (!w.scenes->hasScene(o.scene))
        return fail("there is no scene " + std::to_string(o.scene) + " in " + (root / "scenes").string(), 2);
    if (trace) w.bootLog.addSink([trace](engine::LogLevel l, const std::string& t) { trace->log(l, t); });
    w.settings = openSettings(o, w.bootLog);
    if (trace) trace->watch(*w.settings);
    w.device.memoryMB = deviceMemoryMB(o);
    w.device.network = !o.offline;
    w.device.screen = {static_cast<float>(o.width), static_cast<float>(o.height)};
    w.engine = std::make_unique<engine::Engine>(w.registry, *w.settings, w.device);
    w.engine->setAssets(w.assets.get());
    w.engine->setSceneProvider(w.scenes.get());
    w.engine->random().reseed(o.seed);
    return std::nullopt;
}

int runHeadless(const Options& o) {
    std::unique_ptr<engine::Trace> trace;
    try {
        trace =
            o.trace.empty() ? std::make_unique<engine::Trace>() : std::make_unique<engine::Trace>(o.trace);
    } catch (const std::exception& e) {
        return fail(e.what(), 2);
    }
    World w;
    if (auto status = buildWorld(o, w, trace.get())) return *status;
    engine::Engine& engine = *w.engine;
    standins::Catalog catalog;
    attachHeadlessServices(engine, o, trace.get(), catalog);
    standins::Hub& hub = standins::Hub::of(engine);
    const engine::SdkServices sdk = catalog.scenarioHook(hub, o.fps);
    std::optional<engine::Scenario> scenario;
    if (!o.scenario.empty()) {
        try {
            scenario = engine::loadScenario(o.scenario, {o.fps, &w.registry, &sdk});
        } catch (const engine::ScenarioError& e) {
            std::cerr << e.what() << std::endl;
            return 2;
        }
    } else if (!o.seconds && !o.screenshotFrame) {
        return fail("a headless run needs --scenario, --seconds or --screenshot-at to know when to stop", 2);
    }
    engine.clock().pin(kPinnedStart);
    trace->setEngine(&engine);
    engine.log().addSink([&](engine::LogLevel l, const std::string& t) { trace->log(l, t); });
    engine.setSlot<engine::AudioBackend>(std::make_unique<engine::RecordingAudio>(
        *trace, *w.assets, [&engine] { return engine.time().unscaledTime; }));
    engine::ScenarioRunner runner(engine, w.device, *w.assets, *trace);  // ahead of the media systems
    runner.setSdkServices(&sdk);
    runner.setFrameStart([&hub](int64_t frame) { hub.beforeFrame(frame); });
    engine::MediaSystems media(engine);
    engine::TraceSceneSystem sceneEvents(*trace);
    engine.addSystem(&sceneEvents);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    runner.setRenderer(&media, engine::sdl::makeOffscreenRenderer(*w.assets, engine.log(), w.device.screen));
    engine.loadScene(o.scene);
    engine::RunOptions run{o.fps, o.seconds, o.screenshotFrame, o.screenshotFile};
    int status = runner.run(scenario ? &*scenario : nullptr, run);
    runner.setRenderer(nullptr, nullptr);  // the media systems go first: take the renderer off them now
    return status;
}

int runWindowed(const Options& o) {
    World w;
    if (auto status = buildWorld(o, w, nullptr)) return *status;
    engine::Engine& engine = *w.engine;
    attachWindowServices(engine, o);
    engine::MediaSystems media(engine);
    engine.setSlot<engine::AudioBackend>(engine::sdl::makeMixerAudio(*w.assets, engine.log()));
    engine.loadScene(o.scene);
    engine::sdl::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    window.screenshotFrame = o.screenshotFrame;
    window.screenshotFile = o.screenshotFile;
    window.quitAfterSeconds = o.seconds;
    return engine::sdl::runWindow(engine, media, *w.assets, window);
}

}  // namespace

int runApp(const Options& options) {
    return options.headless ? runHeadless(options) : runWindowed(options);
}

}  // namespace app
