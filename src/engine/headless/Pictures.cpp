// The headless run's render backend: a renderer only once a frame is drawn.
#include "engine/headless/Pictures.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 HeadlessRenderer::outputSize() const {
    if (renderer_) return renderer_->outputSize();
    // What the renderer will have: whole pixels, at least one.
    auto pixels = [](float v) { return static_cast<float>(std::max(1L, std::lround(v))); };
    return {pixels(size_.x), pixels(size_.y)};
}

void HeadlessRenderer::draw(const std::vector<DrawCommand>& commands, Color clearColor) {
    if (!asked_) {
        asked_ = true;
        renderer_ = pictures_.makeRenderer(size_);
    }
    if (renderer_) renderer_->draw(commands, clearColor);
}

}  // namespace engine
