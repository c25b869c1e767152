// GadgetWorld: the gadget scene from its real scene file, with a torch and a vibrator that
// record every call, and a renderer that answers the colour strip's pixels. Helpers choose a
// gadget the way its collection button does and reach the scene's objects by path.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GameWorld.h"
#include "engine/core/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Torch.h"
#include "support/MediaTestKit.h"

namespace gametest {

struct TorchCall {
    int64_t frame;
    bool on;
    bool ok;
    friend bool operator==(const TorchCall&, const TorchCall&) = default;
};

class FakeTorch : public platform::Torch {
public:
    explicit FakeTorch(engine::Engine& e) : engine_(e) {}
    std::vector<TorchCall> calls;
    bool failing = false;
    bool lit = false;  // what the device shows
    bool set(bool on, std::string& error) override;
    bool available() const override { return true; }
    // The frames in which the device was switched on.
    std::vector<int64_t> onFrames() const;

private:
    engine::Engine& engine_;
};

class FakeHaptics : public platform::Haptics {
public:
    std::vector<std::string> calls;  // "vibrate 1 1", "stop"
    void vibrate(float strength, float seconds) override;
    void stop() override { calls.push_back("stop"); }
    bool available() const override { return true; }
};

struct GadgetWorld : GameWorld {
    // The collection indices of the scene: six lighters, three tasers, three trimmers.
    static constexpr int kBrass = 1, kNightPatrol = 6, kStormBaton = 8, kBarberBlack = 9;

    FakeTorch* torch = nullptr;
    FakeHaptics* haptics = nullptr;
    mediatest::RecordingRenderer renderer;

    GadgetWorld();
    ~GadgetWorld();

    engine::GameObject& at(const std::string& path) const;
    template <class T>
    T& get(const std::string& path) const {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    // Taps gadget `item`'s collection button (lighters also pick themselves for shaking).
    void choose(int item);
    void setFlash(int value);
    void setHaptics(int value);
    void setPhotoSafe(int value);
    float battery() const;
    void setBattery(float value);
    int errors() const;  // error lines logged so far
};

}  // namespace gametest
