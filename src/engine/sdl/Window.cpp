// The window loop: a resizable portrait window driving one engine frame per presented frame, at
// no more than the target rate by the measured clock. Events become pointer, accelerometer and
// focus input; the device's screen size follows the renderer's output size in real pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/sdl/Accelerometer.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/PointerTranslator.h"
#include "engine/sdl/RasterStore.h"
#include "engine/sdl/Rumble.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

namespace {

// Without a GPU, SDL's GL renderer runs on a software GL driver: tens of MB more and no faster
// than SDL's own software renderer. Then, and whenever the software renderer is asked for, its
// window surface goes to the display directly rather than through GL.
void chooseRenderer() {
    std::error_code ec;
    const bool gpu = std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !gpu) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && std::string_view(driver) == "software" && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Owns the SDL window and its renderer.
struct WindowTarget {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    explicit WindowTarget(const WindowOptions& o) {
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return;
        chooseRenderer();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);  // no vsync (or no GPU) here
    }
    ~WindowTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;
};

// One run of the loop; everything the frame needs between events.
class WindowLoop {
public:
    WindowLoop(Engine& engine, MediaSystems& media, const Assets& assets, const WindowOptions& options,
               WindowTarget& target)
        : engine_(engine),
          media_(media),
          options_(options),
          target_(target),
          drawer_(target.renderer, assets, engine.log()),
          pointer_(target.window, target.renderer),
          accel_(engine.log()),
          pacer_(options.fps),
          rasters_(options.rasterCache) {
        if (!options.rasterCache.empty()) {
            rasters_.trim();
            drawer_.setRasterStore(&rasters_);
        }
    }
    // The media systems outlive the loop: never leave them the drawer that goes with it, however
    // the loop ends.
    ~WindowLoop() {
        media_.setRenderBackend(nullptr);
        engine_.removeSystem(&scenes_);
    }
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    int run();

private:
    bool pumpEvents();  // false: quit
    void handleWindowEvent(const SDL_WindowEvent& e);
    void updateScreenSize();
    void frame(double seconds);
    void reportTimes(std::chrono::steady_clock::time_point frameStart);

    // Tells the loop that a frame loaded a scene, to time the switch.
    struct SceneWatch : EngineSystem {
        SdlRenderer* drawer = nullptr;
        bool loaded = false;
        void sceneLoaded(Engine&, int) override {
            loaded = true;
            drawer->sceneChanged();
        }
    };

    Engine& engine_;
    MediaSystems& media_;
    const WindowOptions& options_;
    WindowTarget& target_;
    SdlRenderer drawer_;
    PointerTranslator pointer_;
    Accelerometer accel_;
    FramePacer pacer_;
    RasterStore rasters_;
    SceneWatch scenes_;
    int64_t frames_ = 0;
    int64_t presented_ = 0;
    static constexpr size_t kKeptIntervals = 1 << 16;  // about 18 minutes at 60 a second
    std::vector<float> intervals_;
};

void WindowLoop::updateScreenSize() {
    if (auto* device = dynamic_cast<FixedDevice*>(&engine_.device())) device->screen = drawer_.outputSize();
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        const bool gained = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        engine_.setFocus(gained);
        if (options_.observer) options_.observer->focus(gained);
    }
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize();
    // What the window showed may be gone: the next frame draws and presents even if unchanged.
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_EXPOSED ||
        e.event == SDL_WINDOWEVENT_SHOWN || e.event == SDL_WINDOWEVENT_RESTORED)
        drawer_.invalidate();
}

bool WindowLoop::pumpEvents() {
    if (options_.beforeEvents) options_.beforeEvents(frames_ + 1);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) return false;
        if (e.type == SDL_WINDOWEVENT) handleWindowEvent(e.window);
        if (auto p = pointer_.translate(e)) {
            // The services' panels (an ad, the consent form) sit above the app and take it first.
            Overlay* overlay = engine_.slot<Overlay>();
            if (!overlay || !overlay->takePointer(*p)) {
                engine_.input().pushPointer(*p);
                if (options_.observer) options_.observer->pointer(*p);
            }
        }
        accel_.handle(e);
    }
    return true;
}

// A frame whose picture is the same as the last one is neither drawn nor presented: an idle
// menu then costs the engine's update and a comparison of draw lists, not a full redraw.
void WindowLoop::frame(double seconds) {
    const auto frameStart = std::chrono::steady_clock::now();
    const Vec3 acceleration = accel_.sample(static_cast<float>(seconds));
    engine_.input().setAcceleration(acceleration);
    if (options_.observer) options_.observer->frame(seconds, acceleration, engine_.device().screenSize());
    const bool shot = options_.screenshotFrame && *options_.screenshotFrame == frames_ + 1;
    if (shot) drawer_.invalidate();  // the back buffer must hold this very frame
    if (options_.beforeFrame) options_.beforeFrame(seconds);
    engine_.frame(seconds, true);
    ++frames_;
    // The screenshot reads the frame before it is presented (after, the back buffer is undefined).
    if (shot) saveRendererPng(target_.renderer, options_.screenshotFile, engine_.log());
    if (!drawer_.drewLastFrame()) return;
    SDL_RenderPresent(target_.renderer);
    ++presented_;
    reportTimes(frameStart);
}

// The player's waits, in the log: the first frame after the start, each scene's first frame
// after the frame that switched to it began.
void WindowLoop::reportTimes(std::chrono::steady_clock::time_point frameStart) {
    using Ms = std::chrono::duration<double, std::milli>;
    const auto now = std::chrono::steady_clock::now();
    auto ms = [](Ms d) { return std::to_string(static_cast<int>(std::lround(d.count()))); };
    if (presented_ == 1 && options_.startedAt)
        engine_.log().info("window: first frame shown " + ms(now - *options_.startedAt) + " ms after start");
    else if (scenes_.loaded && presented_ > 1)
        engine_.log().info("window: scene switch shown in " + ms(now - frameStart) + " ms");
    scenes_.loaded = false;
}

int WindowLoop::run() {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(target_.renderer, &info);
    engine_.log().info(std::string("window: video driver ") + SDL_GetCurrentVideoDriver() + ", renderer " +
                       (info.name ? info.name : "?"));
    scenes_.drawer = &drawer_;
    engine_.addSystem(&scenes_);
    std::unique_ptr<RenderBackend> decorated;
    if (options_.decorateRenderer) decorated = options_.decorateRenderer(drawer_);
    media_.setRenderBackend(decorated ? decorated.get() : &drawer_);
    updateScreenSize();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    double seconds = 1.0 / options_.fps;  // the first frame has none before it
    while (pumpEvents()) {
        frame(seconds);
        // Paced whatever the renderer says about vsync: a real vsync wait leaves nothing to sleep.
        pacer_.wait();
        const Uint64 now = SDL_GetPerformanceCounter();
        seconds = static_cast<double>(now - last) / frequency;  // the engine clamps it
        last = now;
        if (intervals_.size() < kKeptIntervals) intervals_.push_back(static_cast<float>(seconds));
        if (options_.quitAfterSeconds &&
            static_cast<double>(now - start) / frequency >= *options_.quitAfterSeconds)
            break;
    }
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    if (elapsed > 0 && !intervals_.empty()) {
        // The 99th percentile of the frame intervals tells a steady loop from a stuttering one.
        const auto p99 = intervals_.begin() + static_cast<std::ptrdiff_t>((intervals_.size() - 1) * 99 / 100);
        std::nth_element(intervals_.begin(), p99, intervals_.end());
        char rate[96];
        std::snprintf(rate, sizeof rate, "%.1f a second, frame interval p99 %.1f ms",
                      static_cast<double>(frames_) / elapsed, static_cast<double>(*p99) * 1000.0);
        engine_.log().info("window: " + std::to_string(frames_) + " frames (" + std::to_string(presented_) +
                           " drawn) in " + std::to_string(static_cast<int>(std::lround(elapsed))) + " s, " +
                           rate);
    }
    return 0;
}

}  // namespace

namespace {

constexpr const char* kDisplayFix =
    "run with --headless, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display";

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names `driver`.
bool askedFor(const char* driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!hint || !driver) return false;
    std::string_view list(hint), name(driver);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == name) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// With no display SDL falls back to drivers that show nothing: the app would run unseen and
// unstoppable. Those are for tests and captures, when asked for by name.
bool invisibleUnasked(Log& log) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if ((name != "offscreen" && name != "dummy") || askedFor(driver)) return false;
    log.error("window: no display to show a window on (SDL fell back to its invisible '" + std::string(name) +
              "' video driver); " + kDisplayFix);
    return true;
}

}  // namespace

int runWindow(Engine& engine, MediaSystems& media, const Assets& assets, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        engine.log().error(std::string("window: cannot start SDL video (") + SDL_GetError() + "); " +
                           kDisplayFix);
        return 2;
    }
    if (invisibleUnasked(engine.log())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return 2;
    }
    int status = 1;
    {
        WindowTarget target(options);
        if (target.renderer) {
            status = WindowLoop(engine, media, assets, options, target).run();
        } else {
            engine.log().error(std::string("window: cannot open a window with a renderer (") +
                               SDL_GetError() + ")");
        }
    }
    closeControllerRumble();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    return status;
}

}  // namespace engine::sdl
