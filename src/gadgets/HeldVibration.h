// HeldVibration: keeps the device vibrating while a gadget is held. The vibration is asked for
// in one-second stretches renewed while held, so a device left vibrating by a lost stop call
// falls quiet by itself; release stops it at once, and so does losing the focus.
#pragma once

namespace engine {
class Engine;
}

namespace game {

class HeldVibration {
public:
    static constexpr float kStretchSeconds = 1.0f;
    static constexpr float kRenewSeconds = 0.8f;

    void hold(engine::Engine& engine, float strength);  // call every frame while held
    void release(engine::Engine& engine);
    bool active() const { return on_; }

private:
    bool on_ = false;
    double renewAt_ = 0.0;
};

}  // namespace game
