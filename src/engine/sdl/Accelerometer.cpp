/*
 * Supplies one acceleration reading per frame, in g, from a game controller's motion sensor, a
 * Linux IIO device or, failing both, a fixed resting value. Events passed to handle() open and
 * close controllers and gather shakes from the keyboard or a right-button drag. sample() turns a
 * fast drag into a jolt, picks the source and adds the waiting jolt to that one reading. Events
 * must therefore be handled before the sample of their frame.
 */
#include "engine/sdl/Accelerometer.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace engine::sdl {

namespace {

constexpr float kJoltG = 3.0f;
// A right-button drag faster than this (window points per second) counts as a flick.
constexpr float kFlickSpeed = 2500.0f;
// What a still device lying flat would give: a reaction of one g along +z becomes (0, 0, -1) in
// toEngine().
constexpr Vec3 kResting{0, 0, -1};

// Nothing is returned when the file is missing or does not start with a number.
std::optional<double> readNumber(const std::filesystem::path& file) {
    std::ifstream in(file);
    double value = 0;
    if (in >> value) return value;
    return std::nullopt;
}

// SDL's axes are the reaction to gravity in m/s^2; the engine reports the pull of gravity in g.
Vec3 toEngine(Vec3 reaction) {
    const float g = SDL_STANDARD_GRAVITY;
    return {-reaction.x / g, -reaction.y / g, -reaction.z / g};
}

}  // namespace

// The first usable controller ends the search. The IIO device is kept even then, as sample() turns
// to it when the controller gives no reading.
Accelerometer::Accelerometer(Log& log) : log_(log), iio_(findIio()) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) openController(i);
    if (controller_)
        log_.info("accelerometer: game controller motion sensor");
    else if (iio_)
        log_.info("accelerometer: " + iio_->dir);
    else
        log_.info("accelerometer: none; S or space, or a right-button mouse flick, shakes");
}

Accelerometer::~Accelerometer() {
    if (controller_) SDL_GameControllerClose(controller_);
}

void Accelerometer::openController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    // SDL returns 0 on success. A controller without a working accelerometer is closed again
    // below, so controller_ is only set to one that can be read.
    if (c && SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
        controller_ = c;
        return;
    }
    if (c) SDL_GameControllerClose(c);
}

std::optional<Accelerometer::Iio> Accelerometer::findIio() {
    std::error_code ec;
    // With the error code, a system without this folder gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/bus/iio/devices", ec)) {
        const auto dir = entry.path();
        if (dir.filename().string().rfind("iio:device", 0) != 0) continue;
        if (!std::filesystem::exists(dir / "in_accel_x_raw", ec)) continue;
        return Iio{dir.string(), readNumber(dir / "in_accel_scale").value_or(1.0)};
    }
    return std::nullopt;
}

std::optional<Vec3> Accelerometer::readIio() const {
    const std::filesystem::path dir = iio_->dir;
    auto x = readNumber(dir / "in_accel_x_raw");
    auto y = readNumber(dir / "in_accel_y_raw");
    auto z = readNumber(dir / "in_accel_z_raw");
    // All three axes or none: a partial reading would point gravity the wrong way.
    if (!x || !y || !z) return std::nullopt;
    const double s = iio_->scale;
    return toEngine({static_cast<float>(*x * s), static_cast<float>(*y * s), static_cast<float>(*z * s)});
}

// A controller held like a phone lying flat: its up (+y) is the screen's normal, and its
// towards-the-player (+z) is the screen's down.
std::optional<Vec3> Accelerometer::readController() const {
    float d[3] = {0, 0, 0};
    if (SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, d, 3) != 0) return std::nullopt;
    // Lying flat, d is about (0, 9.8, 0); this reorders it to (0, 0, 9.8), and toEngine() gives
    // (0, 0, -1).
    return toEngine({d[0], -d[2], d[1]});
}

void Accelerometer::jolt(Vec2 direction) {
    const float len = direction.length();
    // Without a direction the jolt goes sideways, and the sign flips at each call, so repeated key
    // presses shake to and fro.
    const Vec2 unit = len > 0 ? direction * (1.0f / len) : Vec2{flickSign_, 0};
    flickSign_ = -flickSign_;
    // Replaces a jolt still waiting, so several in one frame do not add up.
    jolt_ = {unit.x * kJoltG, unit.y * kJoltG, 0};
    joltPending_ = true;
}

void Accelerometer::handle(const SDL_Event& event) {
    // In SDL, `which` is a device index when a controller is added but an instance id when it is
    // removed, hence the different handling.
    if (event.type == SDL_CONTROLLERDEVICEADDED && !controller_) {
        openController(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && controller_ &&
               event.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_))) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    } else if (event.type == SDL_KEYDOWN && !event.key.repeat &&
               (event.key.keysym.sym == SDLK_s || event.key.keysym.sym == SDLK_SPACE)) {
        jolt({});
    } else if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON_RMASK) &&
               event.motion.which != SDL_TOUCH_MOUSEID) {
        // SDL's y grows downwards, so it is negated to make up positive.
        flickTravel_ = flickTravel_ +
                       Vec2{static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)};
    }
}

Vec3 Accelerometer::sample(float seconds) {
    // Judged over the whole frame: single motion events are too short and too noisy.
    if (seconds > 0 && flickTravel_.length() / seconds >= kFlickSpeed) jolt(flickTravel_);
    // Cleared every frame, so slow drags never build up to a flick. At 0.016 s a frame, 40 points
    // are needed.
    flickTravel_ = {};
    std::optional<Vec3> measured;
    if (controller_) measured = readController();
    if (!measured && iio_) measured = readIio();
    Vec3 out = measured.value_or(kResting);
    // Used once: at rest, a jolt to the right gives (3, 0, -1), and the next sample is (0, 0, -1)
    // again.
    if (joltPending_) {
        out = out + jolt_;
        joltPending_ = false;
    }
    return out;
}

}  // namespace engine::sdl
