// The window loop: a resizable portrait window with a vsync'd renderer, driving one engine frame
// per presented frame. Events become pointer, accelerometer and focus input; the device's
// screen size follows the renderer's output size in real pixels.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/sdl/Accelerometer.h"
#include "engine/sdl/PointerTranslator.h"
#include "engine/sdl/Rumble.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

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
          accel_(engine.log()) {
        SDL_RendererInfo info{};
        vsync_ = SDL_GetRendererInfo(target.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    }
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
    void paceTo(Uint64 frameStart, double frequency) const;

    Engine& engine_;
    MediaSystems& media_;
    const WindowOptions& options_;
    WindowTarget& target_;
    SdlRenderer drawer_;
    PointerTranslator pointer_;
    Accelerometer accel_;
    int64_t frames_ = 0;
    bool vsync_ = false;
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

// Without vsync (no GPU, or the dummy driver) the loop would spin as fast as it can; hold it
// near 60 frames a second instead.
void WindowLoop::paceTo(Uint64 frameStart, double frequency) const {
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
}

int WindowLoop::run() {
    std::unique_ptr<RenderBackend> decorated;
    if (options_.decorateRenderer) decorated = options_.decorateRenderer(drawer_);
    media_.setRenderBackend(decorated ? decorated.get() : &drawer_);
    updateScreenSize();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    double seconds = 1.0 / 60.0;  // the first frame has no previous one to measure from
    while (pumpEvents()) {
        frame(seconds);
        if (!vsync_) paceTo(last, frequency);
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

int runWindow(Engine& engine, MediaSystems& media, const Assets& assets, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        engine.log().error(std::string("window: cannot start SDL video (") + SDL_GetError() +
                           "); no display? use --headless, or SDL_VIDEODRIVER=dummy");
        return 1;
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
