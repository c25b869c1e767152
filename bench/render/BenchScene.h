// BenchScene: the layout built as an engine scene (camera, sprite renderers, a canvas of images,
// particle emitters) and drawn by MediaSystems through the SDL backend's offscreen renderer.
#pragma once

#include <memory>

#include "Layout.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/sdl/Sdl.h"
#include "engine/store/SettingsStore.h"

namespace bench {

// Passes draw lists on to the real renderer and times it, to split the engine's frame.
class TimedBackend : public engine::RenderBackend {
public:
    explicit TimedBackend(engine::RenderBackend& inner) : inner_(inner) {}
    engine::Vec2 outputSize() const override { return inner_.outputSize(); }
    void draw(const std::vector<engine::DrawCommand>& commands, engine::Color clearColor) override;
    std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) override {
        return inner_.loadPixels(sprite, width, height);
    }
    double drawSeconds = 0;
    int lastCommands = 0;

private:
    engine::RenderBackend& inner_;
};

class BenchScene {
public:
    BenchScene(const std::filesystem::path& assets, const Layout& layout);
    ~BenchScene();
    bool ready() const { return offscreen_ != nullptr; }
    void warmUp();  // fills the particle pools and the texture caches
    void frame() { engine_->frame(kFrameSeconds, true); }
    int lastCommandCount() const { return timed_->lastCommands; }
    int liveParticles() const;

    struct Split {
        double updateMs, listMs, drawMs;
    };
    Split split(int frames);

private:
    void buildCamera();
    void buildSprites(const Layout& layout);
    void buildCanvas(const Layout& layout);
    void buildEmitters(const Layout& layout);

    engine::Assets assets_;
    engine::Registry registry_;
    std::unique_ptr<engine::SettingsStore> store_;
    engine::FixedDevice device_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::MediaSystems> media_;
    std::unique_ptr<engine::sdl::OffscreenRenderer> offscreen_;
    std::unique_ptr<TimedBackend> timed_;
};

}  // namespace bench
