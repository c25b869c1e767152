// SDL's side of a headless run's pictures.
#include "app/Pictures.h"

#include "engine/sdl/Sdl.h"

namespace app {

namespace {

// Keeps references to the assets and the log, so both must outlive it. One SpritePixels serves
// every loadPixels call, while each makeRenderer call asks for a new renderer, so a run that only
// reads pixels makes none.
class SdlPictures : public engine::Pictures {
public:
    SdlPictures(const engine::Assets& assets, engine::Log& log)
        : assets_(assets), log_(log), pixels_(assets, log) {}

    std::optional<engine::RenderBackend::Pixels> loadPixels(const std::string& sprite, int width,
                                                            int height) override {
        return pixels_.load(sprite, width, height);
    }
    std::unique_ptr<engine::PictureBackend> makeRenderer(engine::Vec2 size) override {
        return engine::sdl::makeOffscreenRenderer(assets_, log_, size);
    }

private:
    const engine::Assets& assets_;
    engine::Log& log_;
    engine::sdl::SpritePixels pixels_;
};

}  // namespace

// The caller owns the result and must drop it before `assets` and `log` go.
std::unique_ptr<engine::Pictures> makeSdlPictures(const engine::Assets& assets, engine::Log& log) {
    return std::make_unique<SdlPictures>(assets, log);
}

}  // namespace app
