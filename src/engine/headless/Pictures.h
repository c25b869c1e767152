// The pictures of a headless run. A run draws nothing on its own: code that reads a sprite's
// pixels (a colour picked off a strip) gets them from the app's Pictures, and only a run that
// takes a screenshot has a renderer made, when its first screenshot frame is drawn. The app
// supplies the implementation (src/app wires SDL's); this layer knows no backend.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/media/render/RenderBackend.h"

namespace engine {

class Pictures {
public:
    virtual ~Pictures() = default;
    // A sprite's RGBA8 pixels, as RenderBackend::loadPixels gives them.
    virtual std::optional<RenderBackend::Pixels> loadPixels(const std::string& sprite, int width,
                                                            int height) = 0;
    // A renderer of `size` pixels that can save what it drew; nullptr (logged) when none can be made.
    virtual std::unique_ptr<PictureBackend> makeRenderer(Vec2 size) = 0;
};

// The render backend a headless run gives its media systems: pixels come from the Pictures,
// and the frames drawn (screenshot frames only) go to a renderer made for the first of them.
class HeadlessRenderer final : public RenderBackend {
public:
    HeadlessRenderer(Pictures& pictures, Vec2 size) : pictures_(pictures), size_(size) {}

    Vec2 outputSize() const override;
    void draw(const std::vector<DrawCommand>& commands, Color clearColor) override;
    std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) override {
        return pictures_.loadPixels(sprite, width, height);
    }

    bool hasRenderer() const { return renderer_ != nullptr; }  // a frame has been drawn
    bool savePng(const std::filesystem::path& file) { return renderer_ && renderer_->savePng(file); }

private:
    Pictures& pictures_;
    Vec2 size_;
    bool asked_ = false;  // made once: a renderer that could not be made is not asked for again
    std::unique_ptr<PictureBackend> renderer_;
};

}  // namespace engine
