// The device torch (the camera's flash LED, or what stands in for it).
#pragma once

#include <string>

namespace platform {

class Torch {
public:
    class None;
    using Default = None;

    virtual ~Torch() = default;
    // Switches the torch on or off. False, with the device's reason in `error`, when it refused;
    // the caller decides whether to retry.
    virtual bool set(bool on, std::string& error) = 0;
    // Whether there is anything to switch (a real LED, or a stand-in that shows the light).
    virtual bool available() const = 0;
};

// No torch: every switch succeeds and nothing lights.
class Torch::None : public Torch {
public:
    bool set(bool, std::string&) override { return true; }
    bool available() const override { return false; }
};

}  // namespace platform
