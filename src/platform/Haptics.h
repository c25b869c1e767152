// Vibration: a game controller's rumble, a phone's vibrator, or nothing.
#pragma once

namespace platform {

class Haptics {
public:
    class None;
    using Default = None;

    virtual ~Haptics() = default;
    // Vibrates at `strength` (0 to 1) for `seconds`, replacing a vibration still running.
    virtual void vibrate(float strength, float seconds) = 0;
    virtual void stop() = 0;
    virtual bool available() const = 0;
};

class Haptics::None : public Haptics {
public:
    void vibrate(float, float) override {}
    void stop() override {}
    bool available() const override { return false; }
};

}  // namespace platform
