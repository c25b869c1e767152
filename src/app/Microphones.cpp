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

// Headless: always there, hearing what the scenario says, one block a frame while open.
class ScriptedMicrophone : public platform::Microphone {
public:
    explicit ScriptedMicrophone(int fps) : frame_(1.0f / static_cast<float>(fps > 0 ? fps : 60)) {}
    bool open(std::string&) override {
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void take(std::vector<platform::MicBlock>& out) override {
        if (open_) out.push_back({level_, frame_});
    }
    void hear(float level) { level_ = level; }

private:
    float frame_;
    float level_ = 0.0f;
    bool open_ = false;
};

}  // namespace

void attachWindowMicrophone(engine::Engine& engine) {
    platform::attach<platform::Microphone>(engine, std::make_unique<SdlMicrophone>());
}

std::function<void(float)> attachHeadlessMicrophone(engine::Engine& engine, int fps) {
    auto& mic = platform::attach<platform::Microphone>(engine, std::make_unique<ScriptedMicrophone>(fps));
    return [&mic](float level) { mic.hear(level); };
}

}  // namespace app
