// ScreenFlash: the torch of a desktop without a flash LED. While it is on, a white wash is
// drawn over the whole scene, through a renderer that wraps the real one.
#pragma once

#include "engine/core/Math.h"
#include "engine/media/render/RenderBackend.h"
#include "platform/Torch.h"

namespace devices {

class ScreenFlashTorch : public platform::Torch {
public:
    bool set(bool on, std::string&) override {
        lit_ = on;
        return true;
    }
    bool available() const override { return true; }
    bool lit() const { return lit_; }

private:
    bool lit_ = false;
};

// Draws what the engine asks, then the flash on top while the torch is lit.
class ScreenFlashRenderer : public engine::RenderBackend {
public:
    static constexpr engine::Color kWash{1.0f, 1.0f, 0.97f, 0.82f};

    ScreenFlashRenderer(engine::RenderBackend& inner, const ScreenFlashTorch& torch)
        : inner_(inner), torch_(torch) {}
    engine::Vec2 outputSize() const override { return inner_.outputSize(); }
    void draw(const std::vector<engine::DrawCommand>& commands, engine::Color clearColor) override;
    std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) override {
        return inner_.loadPixels(sprite, width, height);
    }

private:
    engine::RenderBackend& inner_;
    const ScreenFlashTorch& torch_;
    std::vector<engine::DrawCommand> withFlash_;
};

}  // namespace devices
