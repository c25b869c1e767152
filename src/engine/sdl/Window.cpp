// The window loop: a resizable portrait window driving one engine frame per presented frame, at
// no more than the target rate by the measured clock. Events become pointer, accelerometer,
// back-key and focus input; the device's screen size follows the renderer's output size in real
// pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
// Returns why the renderer is what it is, for the log.
std::string chooseRenderer() {
    std::error_code ec;
    const bool gpu = std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
    std::string why = gpu ? "a GPU is there" : "no GPU: SDL's software renderer straight to the window";
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        why = std::string("SDL_RENDER_DRIVER asks for ") + SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    else if (!gpu)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && std::string_view(driver) == "software" && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return why;
}

// Owns the SDL window and its renderer.
struct WindowTarget {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string rendererWhy;

    explicit WindowTarget(const WindowOptions& o) {
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return;
        // SDL starts text input with the video; nothing here is typed, and on a phone shell it
        // would raise the on-screen keyboard over the game.
        SDL_StopTextInput();
        rendererWhy = chooseRenderer();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);  // no vsync (or no GPU) here
        // A video driver may not honour the choice (SDL's Wayland driver has no software
        // window surface of its own and answers with its GL renderer): the log says so.
        SDL_RendererInfo info{};
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && asked && info.name &&
            SDL_strcasecmp(asked, info.name) != 0)
            rendererWhy += std::string("; the ") + SDL_GetCurrentVideoDriver() + " video driver gave " +
                           info.name + " instead";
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
        // SDL's software renderer draws into the window's own surface, which keeps its pixels
        // from one frame to the next: only what changed is drawn again and sent to the display.
        // A GPU renderer's back buffer holds nothing defined after a present.
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(target.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        drawer_.setPartialRedraw(software_);
        // The software renderer's target is the window's surface, the one presented below.
        if (software_) {
            SDL_Window* window = target.window;
            drawer_.setTargetSurface([window] { return SDL_GetWindowSurface(window); });
        }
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
        drawer_.setRasterStore(nullptr);  // the store goes first; a raster made ahead may be using it
    }
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    int run();

private:
    bool pumpEvents();  // false: quit
    void handleWindowEvent(const SDL_WindowEvent& e);
    void pushPointer(const PointerInput& p, bool told = true);  // told: to the observer
    void setForeground(bool foreground);
    void updateScreenSaver();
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
    bool software_ = false;  // the window surface is drawn in place
    int64_t frames_ = 0;
    int64_t presented_ = 0;
    bool background_ = false;  // minimised or hidden (or, on a phone shell, behind another app)
    int screenKeptOn_ = -1;    // what SDL was last told: 1 kept on, 0 may blank, -1 nothing yet
    static constexpr size_t kKeptIntervals = 1 << 16;  // about 18 minutes at 60 a second
    std::vector<float> intervals_;
    struct FrameTime {
        double wall;  // seconds since the epoch
        float workMs;
        bool drawn, sceneStart;
    };
    std::vector<FrameTime> frameTimes_;
    void writeFrameTimes() const;
    uint32_t lastPress_ = 0;  // SDL ticks of the last pointer press or release
};

void WindowLoop::updateScreenSize() {
    if (auto* device = dynamic_cast<FixedDevice*>(&engine_.device())) device->screen = drawer_.outputSize();
}

// The engine's focus is "the app is in the foreground": see WindowOptions.
void WindowLoop::setForeground(bool foreground) {
    if (background_ != foreground) return;  // no change (a restore from maximised, a second show)
    background_ = !foreground;
    // Told first: a replay's `background` line cancels the press itself.
    if (options_.observer) options_.observer->foreground(foreground);
    if (!foreground)
        if (auto p = pointer_.cancel()) pushPointer(*p, false);
    engine_.setFocus(foreground);
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            setForeground(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            setForeground(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A press in progress loses its release to the window that took the focus.
            if (auto p = pointer_.cancel()) pushPointer(*p);
            if (options_.keyboardFocusIsForeground) setForeground(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (options_.keyboardFocusIsForeground) setForeground(true);
            break;
        default:
            break;
    }
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize();
    // What the window showed may be gone: the next frame draws and presents even if unchanged.
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_EXPOSED ||
        e.event == SDL_WINDOWEVENT_SHOWN || e.event == SDL_WINDOWEVENT_RESTORED)
        drawer_.invalidate();
}

void WindowLoop::pushPointer(const PointerInput& p, bool told) {
    // The services' panels (an ad, the consent form) sit above the app and take it first.
    Overlay* overlay = engine_.slot<Overlay>();
    if (overlay && overlay->takePointer(p)) return;
    engine_.input().pushPointer(p);
    if (told && options_.observer) options_.observer->pointer(p);
}

bool WindowLoop::pumpEvents() {
    if (options_.beforeEvents) options_.beforeEvents(frames_ + 1);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
            lastPress_ = e.button.timestamp;
        else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP)
            lastPress_ = e.tfinger.timestamp;
        const bool backKey = e.type == SDL_KEYDOWN && !e.key.repeat &&
                             (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK);
        if (backKey) {
            // The back key is the player's input too: a switch it makes is timed from it, not
            // from a tap made long before.
            lastPress_ = e.key.timestamp;
            Overlay* overlay = engine_.slot<Overlay>();
            if (!overlay || !overlay->takeBack()) {
                engine_.input().pushBack();
                if (options_.observer) options_.observer->back();
            }
        }
        if (e.type == SDL_WINDOWEVENT) handleWindowEvent(e.window);
        // Where SDL reports the app's lifecycle itself (a phone's), that is the foreground.
        if (e.type == SDL_APP_WILLENTERBACKGROUND) setForeground(false);
        if (e.type == SDL_APP_DIDENTERFOREGROUND) setForeground(true);
        for (const PointerInput& p : pointer_.translate(e)) pushPointer(p);
        accel_.handle(e);
    }
    return true;
}

// The screen may blank when the app says it may (an idle menu), not while a simulator is used.
void WindowLoop::updateScreenSaver() {
    const int on = options_.keepScreenOn && options_.keepScreenOn() ? 1 : 0;
    if (on == screenKeptOn_) return;
    screenKeptOn_ = on;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// A frame whose picture is the same as the last one is neither drawn nor presented: an idle
// menu then costs the engine's update and a comparison of draw lists, not a full redraw.
void WindowLoop::frame(double seconds) {
    const auto frameStart = std::chrono::steady_clock::now();
    const Vec3 acceleration = accel_.sample(static_cast<float>(seconds));
    engine_.input().setAcceleration(acceleration);
    if (auto* device = dynamic_cast<FixedDevice*>(&engine_.device())) device->accelerometer = accel_.real();
    if (options_.observer) options_.observer->frame(seconds, acceleration, engine_.device().screenSize());
    const bool shot = options_.screenshotFrame && *options_.screenshotFrame == frames_ + 1;
    if (shot) drawer_.invalidate();  // the back buffer must hold this very frame
    if (options_.beforeFrame) options_.beforeFrame(seconds);
    engine_.frame(seconds, true);
    ++frames_;
    // The screenshot reads the frame before it is presented (after, the back buffer is undefined).
    if (shot) saveRendererPng(target_.renderer, options_.screenshotFile, engine_.log());
    const bool sceneStart = scenes_.loaded;
    const auto record = [&](bool drawn) {
        if (options_.frameTimes.empty() || frameTimes_.size() >= kKeptIntervals) return;
        const std::chrono::duration<double> wall = std::chrono::system_clock::now().time_since_epoch() -
                                                   (std::chrono::steady_clock::now() - frameStart);
        const std::chrono::duration<float, std::milli> work = std::chrono::steady_clock::now() - frameStart;
        frameTimes_.push_back({wall.count(), work.count(), drawn, sceneStart});
    };
    if (!drawer_.drewLastFrame()) return record(false);
    const std::vector<SDL_Rect>& changed = drawer_.changedRects();
    if (software_ && !changed.empty())
        SDL_UpdateWindowSurfaceRects(target_.window, changed.data(), static_cast<int>(changed.size()));
    else
        SDL_RenderPresent(target_.renderer);
    ++presented_;
    record(true);
    reportTimes(frameStart);
}

void WindowLoop::writeFrameTimes() const {
    if (options_.frameTimes.empty()) return;
    std::ofstream out(options_.frameTimes);
    char line[96];
    for (const FrameTime& f : frameTimes_) {
        std::snprintf(line, sizeof line, "%.6f %.3f %d %d\n", f.wall, static_cast<double>(f.workMs),
                      f.drawn ? 1 : 0, f.sceneStart ? 1 : 0);
        out << line;
    }
    if (!out)
        engine_.log().warning("window: cannot write the frame times to " + options_.frameTimes.string());
}

// The player's waits, in the log: the first frame after the start, each scene's first frame
// after the frame that switched to it began.
void WindowLoop::reportTimes(std::chrono::steady_clock::time_point frameStart) {
    using Ms = std::chrono::duration<double, std::milli>;
    const auto now = std::chrono::steady_clock::now();
    auto ms = [](Ms d) { return std::to_string(static_cast<int>(std::lround(d.count()))); };
    if (presented_ == 1 && options_.startedAt)
        engine_.log().info("window: first frame shown " + ms(now - *options_.startedAt) + " ms after start");
    else if (scenes_.loaded && presented_ > 1) {
        engine_.log().info("window: scene switch shown in " + ms(now - frameStart) + " ms");
        // From the tap the player made (SDL stamps each event as it arrives) to the new scene;
        // a tap counts for one switch only.
        if (lastPress_ != 0)
            engine_.log().info("window: click to scene shown in " +
                               std::to_string(SDL_GetTicks() - lastPress_) + " ms");
        lastPress_ = 0;
    }
    scenes_.loaded = false;
}

int WindowLoop::run() {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(target_.renderer, &info);
    engine_.log().info(std::string("window: video driver ") + SDL_GetCurrentVideoDriver() + ", renderer " +
                       (info.name ? info.name : "?") + " (" + target_.rendererWhy + ")");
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
        if (engine_.input().backPressed()) {  // no level of the app took the back key
            engine_.log().info(Input::kBackLeavesApp);
            break;
        }
        updateScreenSaver();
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
    writeFrameTimes();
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
    "run with --headless, or set DISPLAY to a running X server or WAYLAND_DISPLAY to a running Wayland "
    "compositor";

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

// The names the desktop shows, set before the video starts (SDL reads them then).
void nameTheApp(const WindowOptions& o) {
    SDL_SetHint(SDL_HINT_APP_NAME, o.title.c_str());
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, o.screenSaverReason.c_str());
    // SDL would keep the screen on for as long as the window is open; the loop decides instead.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

// Wayland first where there is a Wayland display (sharp at any scale; a phone shell's X11 is a
// compatibility layer), X11 when Wayland does not start; SDL_VIDEODRIVER set by hand decides alone.
int startVideo(Log& log) {
    constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && wayland && *wayland) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        if (SDL_InitSubSystem(kSystems) == 0) return 0;
        log.warning(std::string("window: Wayland does not start (") + SDL_GetError() + "); trying X11");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    return SDL_InitSubSystem(kSystems);
}

}  // namespace

void nameTheProcess(const std::string& appId) {
    setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

int runWindow(Engine& engine, MediaSystems& media, const Assets& assets, const WindowOptions& options) {
    nameTheApp(options);
    if (startVideo(engine.log()) != 0) {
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
