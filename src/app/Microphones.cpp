/*
 * Supplies the engine's platform::Microphone in two forms, both handing out blocks of a level and
 * a length in seconds through take(). In a window, samples are drained from the SDL capture and
 * reduced to blocks by MicLevels. Headless, the runner passes each frame's MicFrame to the
 * returned function, and take() turns it into blocks while the microphone is open.
 */
#include "app/Microphones.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/sdl/MicCapture.h"
#include "platform/MicLevels.h"
#include "platform/Microphone.h"
#include "platform/Platform.h"

namespace app {

namespace {

class SdlMicrophone : public platform::Microphone {
public:
    bool open(std::string& error) override {
        if (!capture_.open(error)) return false;
        // Made anew after each successful open, because the measuring needs the capture's rate.
        // Until the first one there are no levels, which take() checks for.
        levels_ = std::make_unique<platform::MicLevels>(capture_.rate());
        return true;
    }
    void close() override { capture_.close(); }
    bool isOpen() const override { return capture_.isOpen(); }
    void take(std::vector<platform::MicBlock>& out) override {
        if (!capture_.isOpen() || !levels_) return;
        capture_.drain(samples_);
        levels_->add(samples_.data(), samples_.size(), out);
        samples_.clear();  // heard, measured, gone
    }

private:
    engine::sdl::MicCapture capture_;
    std::unique_ptr<platform::MicLevels> levels_;
    std::vector<float> samples_;
};

// Headless: there unless the scenario says otherwise, hearing what it says while open.
class ScriptedMicrophone : public platform::Microphone {
public:
    // The length of one frame's block: 50 fps gives 0.02 s. Zero or less counts as 60, which
    // avoids a division by zero.
    explicit ScriptedMicrophone(int fps) : frame_(1.0f / static_cast<float>(fps > 0 ? fps : 60)) {}
    bool open(std::string& error) override {
        if (!heard_.available) {
            error = "no microphone: the scenario's `mic unavailable`";
            return false;
        }
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void take(std::vector<platform::MicBlock>& out) override {
        if (!open_) return;
        if (!heard_.blocks) {
            out.push_back({heard_.level, frame_});
            return;
        }
        for (const auto& [level, seconds] : heard_.heard) out.push_back({level, seconds});
        heard_.heard.clear();  // each block is heard once
    }
    // Replaces the whole frame, so blocks not yet taken from the one before are dropped.
    void hear(const engine::MicFrame& heard) { heard_ = heard; }

private:
    float frame_;
    engine::MicFrame heard_;
    bool open_ = false;
};

}  // namespace

void attachWindowMicrophone(
    engine::Engine& engine,
    const std::function<std::unique_ptr<platform::Microphone>(std::unique_ptr<platform::Microphone>)>& wrap) {
    std::unique_ptr<platform::Microphone> mic = std::make_unique<SdlMicrophone>();
    platform::attach<platform::Microphone>(engine, wrap ? wrap(std::move(mic)) : std::move(mic));
}

std::function<void(const engine::MicFrame&)> attachHeadlessMicrophone(engine::Engine& engine, int fps) {
    // The engine owns the microphone and the returned function only refers to it, so it must not
    // be called once the engine has let go of it.
    auto& mic = platform::attach<platform::Microphone>(engine, std::make_unique<ScriptedMicrophone>(fps));
    return [&mic](const engine::MicFrame& heard) { mic.hear(heard); };
}

}  // namespace app
