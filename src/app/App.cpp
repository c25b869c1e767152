// Wiring: registry, assets, scene files, settings, device, engine, media, and then either the
// window with sound or a headless run with its scenario and trace.
#include "app/App.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>

#include "app/Microphones.h"
#include "app/Pictures.h"
#include "app/Services.h"
#include "app/SessionRecorder.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Pause.h"
#include "engine/headless/Pictures.h"
#include "engine/headless/RecordingAudio.h"
#include "engine/headless/Runner.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/RasterStore.h"
#include "engine/sdl/Sdl.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteFiles.h"
#include "game/Game.h"
#include "standins/Hub.h"
#include "standins/LocalRecords.h"
#include "standins/Steering.h"

namespace app {

namespace {

// Headless runs start at the same wall-clock moment every time, so they replay exactly.
constexpr auto kPinnedStart =
    std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{10};

// A phone shell shows one app at a time: there another app taking the keyboard focus is in
// front of this one, which is then in the background. On a desktop it is only another window.
bool onPhoneShell() {
    auto has = [](const char* variable, std::string_view word) {
        const char* v = std::getenv(variable);
        return v && std::string_view(v).find(word) != std::string_view::npos;
    };
    return has("XDG_CURRENT_DESKTOP", "Phosh") || has("PLASMA_PLATFORM", "phone") ||
           has("XDG_CURRENT_DESKTOP", "SXMO");
}

int fail(const std::string& message, int status) {
    std::cerr << "smoulder: " << message << "\n";
    return status;
}

std::unique_ptr<engine::SettingsStore> openSettings(const Options& o, engine::Log& log) {
    if (o.memorySettings && o.dataDir.empty()) return engine::makeMemorySettings();
    auto dir = dataDir(o);
    if (!dir) {
        log.warning("settings: no data folder (no --data-dir, $XDG_DATA_HOME or $HOME); kept in memory only");
        return engine::makeMemorySettings();
    }
    return engine::openSqliteSettings(*dir, log);
}

// What every run stands on, in dependency order: each member may use those above it, is made
// after them and destroyed before them.
struct World {
    engine::Registry registry;
    std::unique_ptr<engine::Assets> assets;
    std::unique_ptr<engine::SceneFiles> scenes;
    engine::Log bootLog;  // for what happens before the engine exists
    std::unique_ptr<engine::SettingsStore> settings;
    engine::FixedDevice device;
    // Owns the audio output (its AudioBackend slot), which goes with it after its objects.
    std::unique_ptr<engine::Engine> engine;
};

// An engine system registered for exactly as long as it exists.
template <class S>
class Installed {
public:
    template <class... Args>
    explicit Installed(engine::Engine& engine, Args&&... args)
        : engine_(engine), system_(std::forward<Args>(args)...) {
        engine_.addSystem(&system_);
    }
    ~Installed() { engine_.removeSystem(&system_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    engine::Engine& engine_;
    S system_;
};

// The objects of a headless run, declared in the order they depend on each other, so tearing
// down (also when a failure unwinds the run) never reaches one already freed. Those made later
// in the run are optional and stay empty when it stops early.
struct HeadlessRun {
    std::unique_ptr<engine::Trace> trace;  // the engine's log, the settings and the sounds write here
    World world;                           // its engine holds the stand-ins' hub
    standins::Catalog catalog;             // the services' `sdk` lines
    engine::SdkServices sdk;               // read by the scenario parser and the runner
    std::optional<engine::Scenario> scenario;
    std::unique_ptr<engine::Pictures> pictures;        // sprite pixels; a renderer for screenshots
    std::optional<engine::HeadlessRenderer> renderer;  // the media systems draw into it
    std::optional<engine::ScenarioRunner> runner;      // its frame hook goes ahead of the media systems'
    std::optional<engine::MediaSystems> media;
    std::optional<Installed<engine::TraceSceneSystem>> sceneEvents;
};

// The objects of a run in a window, likewise. The window, its renderer and the input devices
// live inside runWindow, within the media systems' lifetime.
struct WindowedRun {
    std::unique_ptr<engine::Trace> trace;  // with --trace: the session's sounds, scenes, settings, log
    // With --record; outlives the engine, whose torch and sound tell it about the last frames.
    std::unique_ptr<SessionRecorder> recorder;
    World world;
    // However the session ends, its recording is written while the engine is still there.
    ~WindowedRun() {
        if (recorder) recorder->finish();
    }
    std::optional<engine::MediaSystems> media;
    std::optional<Installed<engine::TraceSceneSystem>> sceneEvents;
};

// `pause` events: when the game paused behind something that covers it, and ran again.
void tracePauses(engine::Engine& engine, engine::Trace& trace) {
    engine::Pause::of(engine).listen([&trace](bool paused, const std::string& why) {
        trace.write("pause", {{"on", paused}, {"why", why}});
    });
}

// Everything up to the engine; a message and a status when something cannot start.
std::optional<int> buildWorld(const Options& o, World& w, engine::Trace* trace) {
    std::filesystem::path root = assetsRoot(o);
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return fail("the assets folder " + root.string() + " does not exist; give one with --assets DIR", 2);
    // Without a font every text vanishes, the consent form's words and buttons too: refuse to
    // start rather than ask a question nobody can read.
    if (std::string problem; !engine::sdl::findFonts(root, &problem))
        return fail(problem + "; install the fonts-dejavu-core package or put DejaVuSans.ttf in " +
                        (root / "fonts").string(),
                    2);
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
    // What a recorded session had stored when it began is there before the run, as it was
    // then: no write of this run.
    for (const auto& [key, value] : o.startSettings) w.settings->setInt(key, value);
    if (trace) trace->watch(*w.settings);
    w.device.memoryMB = deviceMemoryMB(o);
    w.device.network = !o.offline;
    w.device.screen = {static_cast<float>(o.width), static_cast<float>(o.height)};
    w.engine = std::make_unique<engine::Engine>(w.registry, *w.settings, w.device);
    // A window's player sees only what goes wrong; the log's own lines are for the trace and -v.
    w.engine->log().setStderrLevel(
        o.logLevel.value_or(o.headless ? engine::LogLevel::Info : engine::LogLevel::Warning));
    w.engine->setAssets(w.assets.get());
    w.engine->setSceneProvider(w.scenes.get());
    w.engine->random().reseed(o.seed);
    return std::nullopt;
}

// A recording's `start` lines decide the run as the recorded session's options did; its replay
// keeps its settings in memory, from empty, unless --data-dir says where. A scenario with bad
// lines is left to the full reading, which names every one of them.
void applyStartLines(Options& o) {
    engine::Scenario starts;
    try {
        engine::ScenarioParseOptions parse;
        parse.fps = o.fps;
        parse.startLinesOnly = true;
        starts = engine::loadScenario(o.scenario, parse);
    } catch (const engine::ScenarioError&) {
        return;
    }
    for (const engine::ScenarioStep& s : starts.steps) {
        const auto* start = std::get_if<engine::step::Start>(&s.action);
        if (!start) continue;
        o.memorySettings = true;
        if (start->key == "setting") {
            o.startSettings.emplace_back(start->setting, static_cast<int>(std::stoll(start->value)));
            continue;
        }
        if (start->key == "network" || start->key == "impressions-paid") {
            (start->key == "network" ? o.offline : o.impressionsPaid) =
                start->value == (start->key == "network" ? "off" : "on");
            continue;
        }
        const long long n = std::stoll(start->value);  // checked by the parser
        if (start->key == "scene") o.scene = static_cast<int>(n);
        if (start->key == "device-memory-mb") o.deviceMemoryMB = static_cast<int>(n);
        if (start->key == "seed") o.seed = static_cast<uint32_t>(n);
        if (start->key == "fps") o.fps = static_cast<int>(n);
    }
}

int runHeadless(const Options& given) {
    Options o = given;
    if (!o.scenario.empty()) applyStartLines(o);
    // Date-time texts of the services are local time; headless runs read the same everywhere.
    setenv("TZ", "UTC", 1);
    tzset();
    HeadlessRun r;
    try {
        r.trace =
            o.trace.empty() ? std::make_unique<engine::Trace>() : std::make_unique<engine::Trace>(o.trace);
    } catch (const std::exception& e) {
        return fail(e.what(), 2);
    }
    engine::Trace& trace = *r.trace;
    World& w = r.world;
    if (auto status = buildWorld(o, w, &trace)) return *status;
    engine::Engine& engine = *w.engine;
    attachHeadlessServices(engine, o, &trace, r.catalog);
    r.sdk = r.catalog.scenarioHook(standins::Hub::of(engine), o.fps);
    if (!o.scenario.empty()) {
        try {
            r.scenario = engine::loadScenario(o.scenario, {o.fps, &w.registry, &r.sdk});
        } catch (const engine::ScenarioError& e) {
            std::cerr << e.what() << std::endl;
            return 2;
        }
    } else if (!o.seconds && !o.screenshotFrame) {
        return fail("a headless run needs --scenario, --seconds or --screenshot-at to know when to stop", 2);
    }
    engine.clock().pin(kPinnedStart);
    trace.setEngine(&engine);
    engine.log().addSink([&trace](engine::LogLevel l, const std::string& t) { trace.log(l, t); });
    engine.setSlot<engine::AudioBackend>(std::make_unique<engine::RecordingAudio>(
        trace, *w.assets, [&engine] { return engine.time().unscaledTime; }));
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    r.pictures = makeSdlPictures(*w.assets, engine.log());
    r.renderer.emplace(*r.pictures, w.device.screen);
    r.runner.emplace(engine, w.device, *w.assets, trace);
    r.runner->setScreenshotRenderer(&*r.renderer);
    r.runner->setSdkServices(&r.sdk);
    r.runner->setMicFeed(attachHeadlessMicrophone(engine, o.fps));
    standins::Hub& hub = standins::Hub::of(engine);
    // A recording's frames have the window's lengths: the stand-ins' timers count them.
    if (r.scenario && std::any_of(r.scenario->steps.begin(), r.scenario->steps.end(), [](const auto& s) {
            return std::holds_alternative<engine::step::Delta>(s.action);
        }))
        hub.useClockTimers();
    r.runner->setFrameStart([&hub, &engine, &runner = *r.runner](int64_t frame) {
        hub.beforeFrame(frame, engine.time().unscaledTime + runner.frameDelta(frame));
    });
    r.media.emplace(engine);
    r.media->setRenderBackend(&*r.renderer);
    r.sceneEvents.emplace(engine, trace);
    tracePauses(engine, trace);
    engine.loadScene(o.scene);
    engine::RunOptions run{o.fps, o.seconds, o.screenshotFrame, o.screenshotFile};
    int status = r.runner->run(r.scenario ? &*r.scenario : nullptr, run);
    return trace.failure().empty() ? status : std::max(status, 1);
}

int runWindowed(const Options& o) {
    WindowedRun r;
    try {
        if (!o.trace.empty()) r.trace = std::make_unique<engine::Trace>(o.trace);
    } catch (const std::exception& e) {
        return fail(e.what(), 2);
    }
    // A recording's checkpoints are the session's events: they are traced, if only for it.
    if (!o.record.empty() && !r.trace) r.trace = std::make_unique<engine::Trace>();
    World& w = r.world;
    if (auto status = buildWorld(o, w, r.trace.get())) return *status;
    engine::Engine& engine = *w.engine;
    if (!o.record.empty() && !(r.recorder = SessionRecorder::open(engine, *r.trace, o))) return 2;
    engine::sdl::WindowOptions window;
    const TorchWrapper torch = r.trace ? tracedTorch(*r.trace, r.recorder.get()) : TorchWrapper{};
    if (auto problem = attachWindowServices(engine, o, window, torch)) return fail(*problem, 2);
    if (r.recorder)
        attachWindowMicrophone(engine, [&r](std::unique_ptr<platform::Microphone> mic) {
            return r.recorder->microphone(std::move(mic));
        });
    else
        attachWindowMicrophone(engine);
    // A window session's trace is the same as a headless run's (sounds, scenes, settings, log,
    // the services' calls and answers, the torch), in real time: what a bug report needs.
    if (engine::Trace* trace = r.trace.get()) {
        trace->setEngine(&engine);
        engine.log().addSink([trace](engine::LogLevel l, const std::string& t) { trace->log(l, t); });
        standins::Hub::of(engine).setTrace(trace);
    }
    if (r.recorder) r.recorder->listenToServices();
    r.media.emplace(engine);
    auto device = engine::sdl::makeMixerAudio(*w.assets, engine.log());
    if (r.recorder) {
        r.sceneEvents.emplace(engine, *r.trace);
        engine.setSlot<engine::AudioBackend>(r.recorder->audio(std::move(device), *w.assets));
    } else if (!r.trace) {
        engine.setSlot<engine::AudioBackend>(std::move(device));
    } else {
        r.sceneEvents.emplace(engine, *r.trace);
        tracePauses(engine, *r.trace);
        if (device)
            engine.setSlot<engine::AudioBackend>(
                std::make_unique<engine::TracedAudio>(*r.trace, std::move(device)));
        else  // no sound device: the recorder still answers isPlaying like one
            engine.setSlot<engine::AudioBackend>(std::make_unique<engine::RecordingAudio>(
                *r.trace, *w.assets, [&engine] { return engine.time().unscaledTime; }));
    }
    engine.loadScene(o.scene);
    window.width = o.width;
    window.height = o.height;
    window.fps = o.fps;
    window.screenshotFrame = o.screenshotFrame;
    window.screenshotFile = o.screenshotFile;
    window.quitAfterSeconds = o.seconds;
    window.startedAt = o.started;
    window.rasterCache = engine::sdl::RasterStore::defaultFolder();
    window.frameTimes = o.frameTimes;
    // The menu (scene 0) idles as any app does; a simulator keeps the screen on while it is up,
    // and so does a finger held anywhere.
    window.keepScreenOn = [&engine] { return engine.sceneIndex() != 0 || engine.input().pointerHeld(); };
    window.keyboardFocusIsForeground = onPhoneShell();
    if (r.recorder) window.observer = r.recorder->observer();
    // The services' answers reach the app at a frame's start, as headless: a recording's replay
    // then hands them over in the same frames.
    standins::Hub& hub = standins::Hub::of(engine);
    hub.holdAnswersForFrameStart();
    window.beforeFrame = [&hub](double seconds) { hub.beforeWindowFrame(seconds); };
    if (o.windowScript) window.beforeEvents = [&engine, &o](int64_t frame) { o.windowScript(engine, frame); };
    int status = engine::sdl::runWindow(engine, *r.media, *w.assets, window);
    if (r.recorder && !r.recorder->finish()) status = std::max(status, 1);
    return !r.trace || r.trace->failure().empty() ? status : std::max(status, 1);
}

}  // namespace

int exportOrClear(const Options& o, standins::LocalRecords& records);

// --export-analytics FILE and --clear-analytics: the local record of the data folder.
int runAnalyticsRecord(const Options& o) {
    auto dir = dataDir(o);
    if (!dir)
        return fail("no data folder (no --data-dir, $XDG_DATA_HOME or $HOME): there is no analytics record",
                    2);
    std::shared_ptr<standins::LocalRecords> records;
    const std::string file = (*dir / standins::LocalRecords::kFileName).string();
    // A running app writes the record a moment at a time; a command from the user may wait
    // for it a while, not for ever.
    static constexpr std::chrono::seconds kWait{5};
    auto refused = [&file](const std::exception& e) {
        if (engine::isLockedDatabase(e) || dynamic_cast<const standins::LocalRecords::Locked*>(&e))
            return fail(file +
                            ": another process (a running smoulder?) held the analytics record locked for " +
                            std::to_string(kWait.count()) +
                            " s; nothing was exported or cleared: try again when it has closed",
                        1);
        return fail(e.what(), 1);
    };
    try {
        std::string setAside;
        records =
            standins::LocalRecords::openFile(*dir, standins::LocalRecords::kDefaultKeep, &setAside, kWait);
        if (!setAside.empty()) std::cerr << "smoulder: " << setAside << "\n";
        return exportOrClear(o, *records);
    } catch (const std::exception& e) {
        return refused(e);
    }
}

int exportOrClear(const Options& o, standins::LocalRecords& records) {
    if (!o.exportAnalytics.empty()) {
        size_t n = 0;
        if (o.exportAnalytics == "-") {
            n = records.exportTo(std::cout);
            std::cout.flush();
        } else {
            std::ofstream out(o.exportAnalytics);
            if (!out) return fail("cannot write " + o.exportAnalytics + ": " + std::strerror(errno), 1);
            n = records.exportTo(out);
            out.close();
            if (!out) return fail("cannot write " + o.exportAnalytics + ": " + std::strerror(errno), 1);
        }
        std::cerr << "smoulder: exported " << n << " analytics record" << (n == 1 ? "" : "s") << "\n";
    }
    if (o.clearAnalytics) {
        records.clear();
        std::cerr << "smoulder: the analytics record is empty\n";
    }
    return 0;
}

int runApp(const Options& options) {
    if (!options.exportAnalytics.empty() || options.clearAnalytics) return runAnalyticsRecord(options);
    return options.headless ? runHeadless(options) : runWindowed(options);
}

}  // namespace app
