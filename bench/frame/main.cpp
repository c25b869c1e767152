// Frame benchmark: the engine's per-frame overhead with many trivial components, how many
// frames per second an ordinary headless scene steps through without rendering, and what a
// long scenario costs the runner per frame (lines early or late should not matter), and what
// many components cost that have no per-frame callback at all (nothing, ideally), and what the
// start-up check of scene files costs as they grow (it should grow with them, no faster).
//
// The last line is the summary: "frame: N us for 10000 objects, M us for 100 objects" (medians).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/headless/Runner.h"
#include "engine/headless/Scenario.h"
#include "engine/headless/Trace.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/store/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// A component with no per-frame callback: it only reacts (to a press, a scheduled call...),
// as most of the game's do.
class Listener : public engine::Component {
public:
    int presses = 0;
    void onPointerDown(const engine::PointerEvent&) override { ++presses; }
};

// A trivial amount of work per update.
class Spinner : public engine::Component {
public:
    float angle = 0.0f;
    void update() override { angle += 90.0f * engine().time().deltaTime; }
};

// An ordinary scene's mix: movement, a repeating routine, scheduled calls, fixed updates.
class Mover : public engine::Component {
public:
    float speed = 1.0f;
    void update() override {
        engine::Vec3 p = gameObject().localPosition();
        p.x += speed * engine().time().deltaTime;
        if (p.x > 5.0f) p.x = -5.0f;
        gameObject().setLocalPosition(p);
    }
};

class Blinker : public engine::Component {
public:
    int blinks = 0;
    void start() override { startRoutine(blink()); }
    void Ping() {
        ++blinks;
        invoke("Ping", 0.25f);
    }
    engine::Routine blink() {
        for (;;) {
            co_await engine::WaitSeconds{0.1f};
            ++blinks;
        }
    }
};

class Physics : public engine::Component {
public:
    float v = 0.0f;
    void fixedUpdate() override { v += 0.02f; }
    void lateUpdate() override { v *= 0.99f; }
};

class Provider : public engine::SceneProvider {
public:
    std::function<void(engine::Engine&)> make;
    bool hasScene(int index) const override { return index == 0; }
    void build(engine::Engine& e, int) override { make(e); }
};

struct World {
    engine::Registry registry;
    std::unique_ptr<engine::SettingsStore> store = engine::makeMemorySettings();
    engine::FixedDevice device;
    engine::Engine engine{registry, *store, device};
    Provider provider;
    World() {
        registry.add<Blinker>("Blinker").op("Ping", &Blinker::Ping);
        engine.log().setStderr(false);
        engine.setSceneProvider(&provider);
    }
};

template <class C>
double medianFrameMicros(int objects, int frames) {
    World w;
    w.provider.make = [objects](engine::Engine& e) {
        for (int i = 0; i < objects; ++i) e.createObject("Object").addComponent<C>();
    };
    w.engine.loadScene(0);
    for (int i = 0; i < 50; ++i) w.engine.frame(1.0f / 60, false);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        w.engine.frame(1.0f / 60, false);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
    return times[static_cast<size_t>(frames / 2)];
}

double headlessFramesPerSecond() {
    World w;
    w.provider.make = [](engine::Engine& e) {
        for (int g = 0; g < 8; ++g) {
            engine::GameObject& group = e.createObject("Group" + std::to_string(g));
            group.addComponent<Physics>();
            for (int i = 0; i < 4; ++i) {
                engine::GameObject& o = e.createObject("Item" + std::to_string(i), &group);
                o.addComponent<Mover>().speed = 0.5f + static_cast<float>(i);
                if (i == 0) o.addComponent<Blinker>();
                if (i == 1) o.addComponent<Spinner>();
            }
        }
    };
    w.engine.loadScene(0);
    w.engine.frame(1.0f / 60, false);
    for (Blinker* b : w.engine.findAll<Blinker>()) b->invoke("Ping", 0.25f);
    constexpr int kFrames = 200000;
    auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) w.engine.frame(1.0f / 60, false);
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return kFrames / seconds;
}

// Many lines, then hours of idle frames; or the idle frames first and the lines at the end.
// Taking up each frame where the last one stopped makes the two cost the same.
double scenarioSeconds(bool linesFirst, int lines, int64_t idleFrames) {
    World w;
    w.provider.make = [](engine::Engine&) {};
    std::string text;
    const int64_t lineFrames = lines / 10;  // ten lines a frame
    const int64_t first = linesFirst ? 1 : idleFrames;
    for (int i = 0; i < lines; ++i) text += "at " + std::to_string(first + i / 10) + "f network on\n";
    if (linesFirst) text += "at " + std::to_string(lineFrames + idleFrames) + "f quit\n";
    engine::Scenario scenario = engine::parseScenario("bench.scn", text, {});
    engine::Assets assets("/nonexistent");
    engine::Trace trace;
    engine::ScenarioRunner runner(w.engine, w.device, assets, trace);
    w.engine.loadScene(0);
    auto t0 = Clock::now();
    runner.run(&scenario, {});
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Seconds of the start-up check of one scene: an object with `children` children, and
// `uses` objects made from a shared template with `mistakes` unknown components.
double sceneCheckSeconds(int children, int mistakes, int uses) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("smoulder-bench-scenes-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes" / "templates");
    {
        std::ofstream scene(root / "scenes" / "0-big.json");
        scene << "{\"index\": 0, \"objects\": [{\"name\": \"A\", \"children\": [";
        for (int i = 0; i < children; ++i) scene << (i ? "," : "") << "{\"name\": \"c" << i << "\"}";
        scene << "]}";
        for (int i = 0; i < uses; ++i) scene << ", {\"name\": \"U" << i << "\", \"from\": \"ui/T\"}";
        scene << "]}";
        std::ofstream shared(root / "scenes" / "templates" / "ui.json");
        shared << "{\"templates\": [{\"name\": \"T\", \"components\": [";
        for (int i = 0; i < mistakes; ++i) shared << (i ? "," : "") << "{\"type\": \"Nope\"}";
        shared << "]}]}";
    }
    engine::Registry registry;
    engine::Assets assets(root);
    engine::SceneFiles files(assets);
    auto t0 = Clock::now();
    try {
        files.checkAll(registry);
    } catch (const engine::SceneLoadError&) {  // the mistakes are the point
    }
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    fs::remove_all(root);
    return s;
}

}  // namespace

int main() {
    for (int n : {100000, 200000, 400000})
        std::printf("scene check: an object with %d children: %.2f s\n", n, sceneCheckSeconds(n, 0, 0));
    for (int n : {100000, 200000, 400000})
        std::printf("scene check: a shared template with %d mistakes, used 5 times: %.2f s\n", n,
                    sceneCheckSeconds(0, n, 5));
    constexpr int kLines = 13700;
    constexpr int64_t kIdle = 4 * 3600 * 60;  // four hours at 60 fps
    double early = scenarioSeconds(true, kLines, kIdle), late = scenarioSeconds(false, kLines, kIdle);
    std::printf(
        "scenario: %d lines and four idle hours: %.2f s with the lines first, %.2f s with them last\n",
        kLines, early, late);
    double fps = headlessFramesPerSecond();
    std::printf("headless: %.0f frames per second\n", fps);
    double quiet = medianFrameMicros<Listener>(10000, 1000);
    std::printf("quiet: %.2f us for 10000 objects whose component has no per-frame callback\n", quiet);
    double big = medianFrameMicros<Spinner>(10000, 1000);
    double small = medianFrameMicros<Spinner>(100, 20000);
    std::printf("frame: %.1f us for 10000 objects, %.2f us for 100 objects\n", big, small);
    return 0;
}
