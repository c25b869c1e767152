// What the window benches share: a session of the app itself in a window (its own wiring, the
// renderer it takes where there is no GPU, its raster cache, its services), played by a script
// that pushes SDL events ahead of each frame as a player's mouse would, and the frame times the
// window loop wrote. With DISPLAY set the window is a real X window (a virtual X server will
// do); without one SDL's dummy video driver stands in, with the same software renderer.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/ui/Ui.h"

namespace bench {

// One frame of a window session, as the loop wrote it: when it began (seconds since the epoch),
// its work until presented (ms), whether it drew, whether it was a scene's first.
struct FrameTime {
    double wall = 0;
    double workMs = 0;
    bool drawn = false;
    bool sceneStart = false;
};

// Frame work over a span of frames.
struct SpanFigures {
    double median = 0, p99 = 0, worst = 0;
    int frames = 0;
};

class WindowSession {
public:
    using Script = std::function<void(WindowSession&, engine::Engine&, int64_t frame)>;

    // `dir` holds the session's data folder (kept between sessions of one bench, so the consent
    // answer is kept) and its raster cache (`cache`, else dir/cache).
    WindowSession(std::filesystem::path dir, int width = 540, int height = 960)
        : dir_(std::move(dir)), width_(width), height_(height) {}

    // Runs one session on scene `scene` until the script quits (or `capSeconds`); false when the
    // app failed or the script did not get through (it says why on stderr).
    bool run(int scene, Script script, double capSeconds = 120,
             std::optional<std::filesystem::path> cache = std::nullopt) {
        prepareDrivers();
        std::filesystem::create_directories(dir_);
        setenv("XDG_CACHE_HOME", (cache ? *cache : dir_ / "cache").c_str(), 1);
        marks_.clear();
        frames_.clear();
        failure_.clear();
        up_.reset();
        held_ = false;
        app::Options o;
        if (!assets.empty()) o.assets = assets.string();
        o.dataDir = (dir_ / "data").string();
        o.frameTimes = (dir_ / "frames.txt").string();
        o.width = width_;
        o.height = height_;
        o.scene = scene;
        o.seconds = capSeconds;
        o.logLevel = engine::LogLevel::Error;
        o.windowScript = [this, &script](engine::Engine& e, int64_t frame) {
            if (up_) {  // the release of the last tap, one frame on
                pushButton(SDL_MOUSEBUTTONUP, *up_);
                up_.reset();
            }
            if (!quit_) script(*this, e, frame);
        };
        quit_ = false;
        const int status = app::runApp(o);
        readFrames();
        if (status != 0) fail("the app ended with status " + std::to_string(status));
        if (!quit_ && failure_.empty())
            fail("the session reached its cap of " + std::to_string(capSeconds) + " s");
        if (!failure_.empty()) std::fprintf(stderr, "window session: %s\n", failure_.c_str());
        return failure_.empty();
    }

    std::filesystem::path assets;  // the app's assets folder; empty: the app's own default

    // --- what the script does (points in layout pixels of a 540x960 window, top-left origin,
    // scaled to the window)
    void press(float x, float y) {
        pushButton(SDL_MOUSEBUTTONDOWN, toWindow(x, y));
        held_ = true;
    }
    void moveTo(float x, float y) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        const SDL_Point p = toWindow(x, y);
        m.motion.x = p.x;
        m.motion.y = p.y;
        m.motion.state = held_ ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&m);
        last_ = p;
    }
    void release() {
        pushButton(SDL_MOUSEBUTTONUP, last_);
        held_ = false;
    }
    void tap(float x, float y) {
        pushButton(SDL_MOUSEBUTTONDOWN, toWindow(x, y));
        up_ = last_;
    }
    // Engine pixels (bottom-left origin) to layout pixels.
    engine::Vec2 layoutOf(engine::Engine& e, engine::Vec2 at) const {
        const engine::Vec2 screen = e.device().screenSize();
        return {at.x * 540.0f / screen.x, (screen.y - at.y) * 960.0f / screen.y};
    }
    // The centre of the interface element at `path`, in layout pixels, when it is live.
    std::optional<engine::Vec2> centreOf(engine::Engine& e, const std::string& path) const {
        engine::GameObject* o = e.find(path);
        auto* rect = o && o->activeInHierarchy() ? o->getComponent<engine::RectTransform>() : nullptr;
        if (!rect) return std::nullopt;
        engine::Vec2 c[4];
        rect->screenCorners(c);
        return layoutOf(e, (c[0] + c[1] + c[2] + c[3]) * 0.25f);
    }
    // Taps the element at `path` once it is live and no splash covers the scene; true when tapped.
    bool tapObject(engine::Engine& e, const std::string& path) {
        for (const char* splash : {"SplashCanvas/Splash", "Splash/Panel"})
            if (engine::GameObject* s = e.find(splash); s && s->activeInHierarchy()) return false;
        auto at = centreOf(e, path);
        if (at) tap(at->x, at->y);
        return at.has_value();
    }
    // Taps the overlay's button labelled `label` when one is up; true when tapped.
    bool tapOverlay(engine::Engine& e, const std::string& label) {
        auto r = engine::Overlay::of(e).buttonRect(label);
        if (r) {
            const engine::Vec2 at = layoutOf(e, {r->x + r->w / 2, r->y + r->h / 2});
            tap(at.x, at.y);
        }
        return r.has_value();
    }
    // Whether a full-screen ad is up (a modal panel that is not the consent form).
    static bool adUp(engine::Engine& e) {
        engine::Overlay& o = engine::Overlay::of(e);
        return o.modalUp() && !o.buttonRect("Accept all") && !o.buttonRect("Reject all");
    }
    void mark(int64_t frame) { marks_.push_back(frame); }
    void quit() {
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        quit_ = true;
    }
    void fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
        quit();
    }

    // --- after the run
    const std::vector<FrameTime>& frames() const { return frames_; }
    const std::vector<int64_t>& marks() const { return marks_; }
    // Frame work of frames [first, last) (frame numbers count from 1, as the script's do).
    SpanFigures span(int64_t first, int64_t last) const {
        std::vector<double> work;
        for (int64_t f = std::max<int64_t>(first, 1); f < last && f <= static_cast<int64_t>(frames_.size());
             ++f)
            work.push_back(frames_[static_cast<size_t>(f - 1)].workMs);
        SpanFigures s;
        s.frames = static_cast<int>(work.size());
        if (work.empty()) return s;
        std::sort(work.begin(), work.end());
        s.median = work[work.size() / 2];
        s.p99 = work[std::min(work.size() - 1,
                              static_cast<size_t>(std::ceil(0.99 * static_cast<double>(work.size()))) - 1)];
        s.worst = work.back();
        return s;
    }
    // Between marks i and i + 1.
    SpanFigures marked(size_t i) const {
        if (i + 1 >= marks_.size()) return {};
        return span(marks_[i], marks_[i + 1]);
    }
    double workOf(int64_t frame) const {
        return frame >= 1 && frame <= static_cast<int64_t>(frames_.size())
                   ? frames_[static_cast<size_t>(frame - 1)].workMs
                   : -1;
    }
    // What the window is, for the figures' lines.
    static std::string where() {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        return driver && std::string(driver) == "dummy" ? "in a window on SDL's dummy video driver"
                                                        : "in an X window";
    }

private:
    // A display when there is one, else the dummy driver (asked for by name, so the app accepts
    // it); no sound card needed.
    static void prepareDrivers() {
        const char* display = std::getenv("DISPLAY");
        if (!std::getenv("SDL_VIDEODRIVER") && !(display && *display)) setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    SDL_Point toWindow(float x, float y) const {
        return {static_cast<int>(std::lround(x * static_cast<float>(width_) / 540.0f)),
                static_cast<int>(std::lround(y * static_cast<float>(height_) / 960.0f))};
    }
    void pushButton(Uint32 type, SDL_Point at) {
        SDL_Event b{};
        b.type = type;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.x = at.x;
        b.button.y = at.y;
        SDL_PushEvent(&b);
        last_ = at;
    }
    void readFrames() {
        std::ifstream in(dir_ / "frames.txt");
        FrameTime f;
        int drawn = 0, start = 0;
        while (in >> f.wall >> f.workMs >> drawn >> start) {
            f.drawn = drawn != 0;
            f.sceneStart = start != 0;
            frames_.push_back(f);
        }
    }

    std::filesystem::path dir_;
    int width_, height_;
    std::vector<int64_t> marks_;
    std::vector<FrameTime> frames_;
    std::string failure_;
    std::optional<SDL_Point> up_;
    SDL_Point last_{0, 0};
    bool held_ = false;
    bool quit_ = false;
};

// `--size WxH` of the command line (default 540x960).
inline SDL_Point windowSize(int argc, char** argv) {
    SDL_Point size{540, 960};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--size" && std::sscanf(argv[i + 1], "%dx%d", &size.x, &size.y) != 2) {
            std::fprintf(stderr, "--size %s: give the window's size as WIDTHxHEIGHT, e.g. 1080x1920\n",
                         argv[i + 1]);
            std::exit(2);
        }
    return size;
}

// A fresh folder for a bench's sessions under the system's temporary folder.
inline std::filesystem::path sessionFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace bench
