// Accelerometer: the device acceleration in g, in the engine's axes (x right, y up the screen,
// z out of the screen; a phone lying face up reads (0, 0, -1)). It reads the first source that
// exists: a game controller's motion sensor, then a Linux IIO accelerometer, else the resting
// value plus a one-frame jolt of about 3 g from the keyboard (S or space) or from a quick mouse
// flick made with the right button held.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine::sdl {

class Accelerometer {
public:
    explicit Accelerometer(Log& log);
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    void handle(const SDL_Event& event);  // controllers, keys and mouse motion
    // Once per frame, with the frame's real seconds; a jolt lasts the one frame it is sampled in.
    Vec3 sample(float seconds);
    // A sensor gives the samples (a controller's or the device's), not the keys and mouse.
    bool real() const { return controller_ != nullptr || iio_.has_value(); }

private:
    struct Iio {
        std::string dir;
        double scale = 1.0;
    };
    void openController(int index);
    static std::optional<Iio> findIio();
    std::optional<Vec3> readIio() const;
    std::optional<Vec3> readController() const;
    void jolt(Vec2 direction);

    Log& log_;
    SDL_GameController* controller_ = nullptr;
    std::optional<Iio> iio_;
    Vec3 jolt_{};
    bool joltPending_ = false;
    float flickSign_ = 1.0f;
    Vec2 flickTravel_{};  // right-button mouse travel this frame, window points, y up
};

}  // namespace engine::sdl
