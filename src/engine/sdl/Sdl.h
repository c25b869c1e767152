// The SDL2 backend, as the app sees it. Everything SDL lives behind these few calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/render/RenderBackend.h"

namespace engine {
class Assets;
class Engine;
class Log;
class MediaSystems;
}  // namespace engine

namespace engine {
struct PointerInput;
}

namespace engine::sdl {

// What the window hands the engine, told as it is handed (a session recording listens).
class WindowInputObserver {
public:
    virtual ~WindowInputObserver() = default;
    // Ahead of each engine frame, after its input: its real length, the accelerometer sample
    // and the screen size it runs with.
    virtual void frame(double seconds, Vec3 acceleration, Vec2 screen) = 0;
    // A pointer event that reached the app (not one the services' panels took).
    virtual void pointer(const PointerInput& p) = 0;
    // The app went to the background or came back (the engine's focus follows).
    virtual void foreground(bool foreground) = 0;
    // The back key reached the app (no service's panel took it).
    virtual void back() = 0;
};
class SpriteCache;

struct WindowOptions {
    int width = 540;  // logical pixels; high-DPI aware
    int height = 960;
    std::string title = "Smoulder";
    // The name the compositor and the desktop know the app by: the X11 window class, the Wayland
    // app id (matching the .desktop file's name, so the launcher's icon is the window's).
    std::string appId = "smoulder";
    // What the desktop shows as the reason the screen is kept on.
    std::string screenSaverReason = "Smoulder: a simulator is in use";
    // Asked each frame: true while the screen must not blank; unset, it may always blank.
    std::function<bool()> keepScreenOn;
    // What the engine's focus means (see docs/headless-runs.md, "Focus"): the app is in the
    // foreground. On a desktop a keyboard focus change between windows is not that, only
    // minimising or hiding is; on a phone shell that shows one app at a time, losing the
    // keyboard focus means another app is in front.
    bool keyboardFocusIsForeground = false;
    int fps = 60;  // the most frames a second the loop draws
    // Write a PNG of this frame, then go on (window mode) .
    std::optional<int64_t> screenshotFrame;
    std::filesystem::path screenshotFile;
    std::optional<double> quitAfterSeconds;
    // Wraps the window's renderer (the desktop torch draws its flash over the scene this way);
    // called once, the result lives as long as the window.
    std::function<std::unique_ptr<RenderBackend>(RenderBackend& window)> decorateRenderer;
    // When the process started: the log then tells how long the first frame took to show.
    std::optional<std::chrono::steady_clock::time_point> startedAt;
    // Where SVG rasters are kept between runs (RasterStore); empty: nowhere.
    std::filesystem::path rasterCache;
    WindowInputObserver* observer = nullptr;  // not owned
    // Called at the start of every pass over the window's events, with the number of the frame
    // about to run: a test pushes the events of a scripted session here.
    std::function<void(int64_t frame)> beforeEvents;
    // Called ahead of every engine frame, after its events, with its length (the services'
    // answers go in here).
    std::function<void(double seconds)> beforeFrame;
    // Where to write, when the loop ends, a line per frame: the wall-clock time the frame began
    // (seconds since the epoch), its work until presented (ms), whether it drew and whether it
    // was a scene's first. Empty: nowhere.
    std::filesystem::path frameTimes;
};

// Runs the engine in a resizable portrait window, paced to at most `fps` frames a second, until
// the close button, a back key (Escape, a phone's back key) that no level of the app takes, or
// quitAfterSeconds. On Wayland when there is one, else X11. Pointer (mouse and touch), accelerometer (game
// controller sensor, Linux IIO, or the keyboard and a quick mouse flick) and focus reach the
// engine. Returns the process exit status: 2 (after an error line) when no visible window can
// open, unless SDL_VIDEODRIVER asked for an invisible driver by name.
int runWindow(Engine& engine, MediaSystems& media, const Assets& assets, const WindowOptions& options);

// Puts the window class SDL reads from the environment (X11's and Wayland's, unless set by
// hand) in place. Call it before any thread starts: changing the environment while another
// thread reads it can crash that thread (an SDL audio thread reading its priority policy did).
void nameTheProcess(const std::string& appId);

// A renderer that draws offscreen with SDL's software renderer (SDL_VIDEODRIVER=dummy needs no
// display), for screenshots of headless runs.
class OffscreenRenderer : public PictureBackend {};
std::unique_ptr<OffscreenRenderer> makeOffscreenRenderer(const Assets& assets, Log& log, Vec2 size);

// Sprite pixels as a renderer's loadPixels gives them, read with SDL_image alone: no renderer
// and no video driver, for a run that reads pixels but draws nothing.
class SpritePixels {
public:
    SpritePixels(const Assets& assets, Log& log);
    ~SpritePixels();
    SpritePixels(const SpritePixels&) = delete;
    SpritePixels& operator=(const SpritePixels&) = delete;
    std::optional<RenderBackend::Pixels> load(const std::string& sprite, int width, int height);

private:
    std::unique_ptr<SpriteCache> cache_;  // its pixel reading only: it makes no texture
};

// Rumble of the first game controller that can, looked up afresh when none is open (so one
// plugged in later is found). Inert outside runWindow, which starts the controller subsystem.
bool controllerCanRumble();
bool rumbleController(float strength, float seconds);  // false: no controller to rumble
void stopControllerRumble();

// Sound through SDL_mixer; nullptr (after one warning line) when no audio device opens.
std::unique_ptr<AudioBackend> makeMixerAudio(const Assets& assets, Log& log);

}  // namespace engine::sdl
