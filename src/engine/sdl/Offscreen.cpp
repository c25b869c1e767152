// The offscreen renderer: SDL's software renderer drawing into a plain memory surface. It needs
// no video driver or display, draws the same bytes on every machine and run, and loads none of
// the GL libraries that leak under AddressSanitizer.
#include <cmath>

#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SpriteCache.h"

namespace engine::sdl {

namespace {

// Owns the surface and the software renderer drawing on it.
struct SurfaceTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    SurfaceTarget(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SurfaceTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SurfaceTarget(const SurfaceTarget&) = delete;
    SurfaceTarget& operator=(const SurfaceTarget&) = delete;
};

class SoftwareOffscreen : public OffscreenRenderer {
public:
    SoftwareOffscreen(int width, int height, const Assets& assets, Log& log)
        : target_(width, height), drawer_(target_.renderer, assets, log) {
        drawer_.setPartialRedraw(true);  // a memory surface keeps its pixels between frames
        SDL_Surface* surface = target_.surface;
        drawer_.setTargetSurface([surface] { return surface; });
    }

    Vec2 outputSize() const override { return drawer_.outputSize(); }
    void draw(const std::vector<DrawCommand>& commands, Color clearColor) override {
        drawer_.draw(commands, clearColor);
    }
    std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) override {
        return drawer_.loadPixels(sprite, width, height);
    }
    void prepare(const std::vector<DrawCommand>& commands) override { drawer_.prepare(commands); }
    bool savePng(const std::filesystem::path& file) override { return drawer_.savePng(file); }

    static bool ready(const SurfaceTarget& t) { return t.renderer != nullptr; }
    const SurfaceTarget& target() const { return target_; }

private:
    SurfaceTarget target_;  // declared first: destroyed after the drawer's textures
    SdlRenderer drawer_;
};

void defaultHint(const char* name, const char* value) {
    if (!SDL_GetHint(name)) SDL_SetHint(name, value);
}

}  // namespace

std::unique_ptr<OffscreenRenderer> makeOffscreenRenderer(const Assets& assets, Log& log, Vec2 size) {
    // Anything else this process creates with SDL stays off the display and off the GPU too.
    defaultHint(SDL_HINT_VIDEODRIVER, "dummy");
    defaultHint(SDL_HINT_RENDER_DRIVER, "software");
    const int width = std::max(1, static_cast<int>(std::lround(size.x)));
    const int height = std::max(1, static_cast<int>(std::lround(size.y)));
    auto out = std::make_unique<SoftwareOffscreen>(width, height, assets, log);
    if (!SoftwareOffscreen::ready(out->target())) {
        log.error(std::string("offscreen renderer: cannot create a ") + std::to_string(width) + "x" +
                  std::to_string(height) + " software renderer (" + SDL_GetError() + ")");
        return nullptr;
    }
    return out;
}

SpritePixels::SpritePixels(const Assets& assets, Log& log)
    : cache_(std::make_unique<SpriteCache>(nullptr, assets, log)) {}

SpritePixels::~SpritePixels() = default;

std::optional<RenderBackend::Pixels> SpritePixels::load(const std::string& sprite, int width, int height) {
    return cache_->pixels(sprite, width, height);
}

}  // namespace engine::sdl
