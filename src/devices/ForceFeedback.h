// Vibration outside the game: a Linux phone's force-feedback vibrator (an input device under
// /dev/input that offers rumble), and a chain that hands each vibration to the first of several
// vibrators that is there at the moment (a game controller plugged in later takes over).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Haptics.h"

namespace engine {
class Log;
}

namespace devices {

class ForceFeedbackHaptics : public platform::Haptics {
public:
    // Takes an open event device that offers rumble; closes it when destroyed. A vibration the
    // device refuses is said once in `log` (when given), not at every press.
    ForceFeedbackHaptics(int fd, std::string name, engine::Log* log = nullptr);
    ~ForceFeedbackHaptics() override;
    ForceFeedbackHaptics(const ForceFeedbackHaptics&) = delete;
    ForceFeedbackHaptics& operator=(const ForceFeedbackHaptics&) = delete;

    void vibrate(float strength, float seconds) override;
    void stop() override;
    bool available() const override { return fd_ >= 0; }

private:
    int fd_;
    void refused(const char* what);
    int effect_ = -1;
    std::string name_;
    engine::Log* log_;
    bool saidRefused_ = false;
};

// The first event device under `root` that offers rumble; nullptr when there is none, and then
// one line in `log` says why (nothing there, or devices that could not be opened).
std::unique_ptr<ForceFeedbackHaptics> probeForceFeedback(engine::Log& log,
                                                         const std::filesystem::path& root = "/dev/input");

// A vibrator driven through plain calls (the SDL backend's game-controller rumble).
class CallbackHaptics : public platform::Haptics {
public:
    std::function<bool(float strength, float seconds)> start;  // false: nothing to rumble
    std::function<void()> halt;
    std::function<bool()> present;
    void vibrate(float strength, float seconds) override {
        if (start) start(strength, seconds);
    }
    void stop() override {
        if (halt) halt();
    }
    bool available() const override { return present && present(); }
};

class FirstAvailableHaptics : public platform::Haptics {
public:
    void add(std::unique_ptr<platform::Haptics> h) {
        if (h) chain_.push_back(std::move(h));
    }
    void vibrate(float strength, float seconds) override;
    void stop() override;
    bool available() const override;

private:
    std::vector<std::unique_ptr<platform::Haptics>> chain_;
    platform::Haptics* running_ = nullptr;
};

}  // namespace devices
