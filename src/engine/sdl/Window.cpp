// The window loop: a resizable portrait window driving one engine frame per presented frame, at
// no more than the target rate by the measured clock. Events become pointer, accelerometer and
// focus input; the device's screen size follows the renderer's output size in real pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/sdl/Accelerometer.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/PointerTranslator.h"
#include "engine/sdl/Rumble.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

namespace {

// Owns the SDL window and its renderer.
struct WindowTarget {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    explicit WindowTarget(const WindowOptions& o) {
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return;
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
          pacer_(options.fps) {}
    // The media systems outlive the loop: never leave them the drawer that goes with it, however
    // the loop ends.
    ~WindowLoop() { media_.setRenderBackend(nullptr); }
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    int run();

private:
    bool pumpEvents();  // false: quit
    void handleWindowEvent(const SDL_WindowEvent& e);
    void updateScreenSize();
    void frame(double seconds);

    Engine& engine_;
    MediaSystems& media_;
    const WindowOptions& options_;
    WindowTarget& target_;
    SdlRenderer drawer_;
    PointerTranslator pointer_;
    Accelerometer accel_;
    FramePacer pacer_;
    int64_t frames_ = 0;
};

void WindowLoop::updateScreenSize() {
    if (auto* device = dynamic_cast<FixedDevice*>(&engine_.device())) device->screen = drawer_.outputSize();
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.setFocus(true);
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.setFocus(false);
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize();
}

bool WindowLoop::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) return false;
        if (e.type == SDL_WINDOWEVENT) handleWindowEvent(e.window);
        if (auto p = pointer_.translate(e)) {
            // The services' panels (an ad, the consent form) sit above the app and take it first.
            Overlay* overlay = engine_.slot<Overlay>();
            if (!overlay || !overlay->takePointer(*p)) engine_.input().pushPointer(*p);
        }
        accel_.handle(e);
    }
    return true;
}

void WindowLoop::frame(double seconds) {
    engine_.input().setAcceleration(accel_.sample(static_cast<float>(seconds)));
    engine_.frame(seconds, true);
    ++frames_;
    // The screenshot reads the frame before it is presented (after, the back buffer is undefined).
    if (options_.screenshotFrame && *options_.screenshotFrame == frames_)
        saveRendererPng(target_.renderer, options_.screenshotFile, engine_.log());
    SDL_RenderPresent(target_.renderer);
}

int WindowLoop::run() {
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
        if (options_.quitAfterSeconds &&
            static_cast<double>(now - start) / frequency >= *options_.quitAfterSeconds)
            break;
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
