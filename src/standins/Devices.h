// Stand-ins for the torch and the vibrator of a headless run: they do nothing but write what
// they were asked to the trace (`torch` and `haptic` events). The torch is steered by
// `sdk torch fail ["MESSAGE"]` / `sdk torch ok`.
#pragma once

#include <optional>
#include <string>

#include "platform/Haptics.h"
#include "platform/Torch.h"
#include "standins/Standin.h"

namespace standins {

class TorchStandin : public platform::Torch, public Standin {
public:
    explicit TorchStandin(engine::Engine& engine);
    bool set(bool on, std::string& error) override;
    bool available() const override { return true; }

    // Every later call fails with `message`, or (nullopt) succeeds again.
    void failWith(std::optional<std::string> message) { failure_ = std::move(message); }
    bool lit() const { return lit_; }

    static ServiceSpec spec();

private:
    std::optional<std::string> failure_;
    bool lit_ = false;
};

class HapticsStandin : public platform::Haptics, public Standin {
public:
    explicit HapticsStandin(engine::Engine& engine);
    void vibrate(float strength, float seconds) override;
    void stop() override;
    bool available() const override { return true; }
};

}  // namespace standins
