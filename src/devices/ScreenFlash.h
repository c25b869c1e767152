// ScreenFlash: the torch of a desktop without a flash LED. While it is on, a white wash is
// drawn over the whole scene, through a renderer that wraps the real one.
//
// A whole window flashing white is far harsher than a phone's LED, so the wash lights at most
// three times a second whatever the gadgets ask and whatever the photosensitivity option says:
// an "on" that comes sooner waits, and is dropped if an "off" comes first. Only changes of what
// the window shows count as writes.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/media/render/RenderBackend.h"
#include "platform/Torch.h"

namespace devices {

class ScreenFlashTorch : public platform::Torch {
public:
    static constexpr double kMinSecondsBetweenFlashes = 1.0 / 3.0;
    using Clock = std::function<double()>;  // seconds, never going back

    // The default clock is the machine's steady clock; the app passes its frame clock.
    explicit ScreenFlashTorch(Clock clock = {});

    bool set(bool on, std::string& error) override;
    bool available() const override { return true; }
    // Whether the wash is showing now; a waiting "on" lights here once its time has come.
    bool lit();
    int writes() const { return writes_; }

private:
    Clock clock_;
    bool wanted_ = false;
    bool shown_ = false;
    double litAt_ = -1e9;
    int writes_ = 0;
};

// Draws what the engine asks, then the flash on top while the torch is lit.
class ScreenFlashRenderer : public engine::RenderBackend {
public:
    static constexpr engine::Color kWash{1.0f, 1.0f, 0.97f, 0.82f};

    ScreenFlashRenderer(engine::RenderBackend& inner, ScreenFlashTorch& torch)
        : inner_(inner), torch_(torch) {}
    engine::Vec2 outputSize() const override { return inner_.outputSize(); }
    void draw(const std::vector<engine::DrawCommand>& commands, engine::Color clearColor) override;
    std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) override {
        return inner_.loadPixels(sprite, width, height);
    }
    void prepare(const std::vector<engine::DrawCommand>& commands) override { inner_.prepare(commands); }

private:
    engine::RenderBackend& inner_;
    ScreenFlashTorch& torch_;
    std::vector<engine::DrawCommand> withFlash_;
};

}  // namespace devices
