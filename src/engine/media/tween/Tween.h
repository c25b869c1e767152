// The tween facility: scale, move or rotate an object to or from a target over a time with an
// easing curve, a start delay and a loop mode; only the axes named are animated, and the object
// is left at its end value. Tweens run on game time in the routines step, just before the routines.
//
//     Tween::moveTo(obj, TweenArgs().set("x", 1.0f).set("time", 0.5f).set("easetype", "easeOutBack"));
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/Math.h"

namespace engine {

class Engine;
class GameObject;

enum class EaseType {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic
};
enum class LoopType { None, Loop, PingPong };

// Named parameters: "x", "y", "z" (float), "time", "delay" (float seconds), "easetype"
// (EaseType or its name "easeOutBack"/"linear"), "looptype" (LoopType or "none"/"loop"/
// "pingPong"), "islocal" (bool).
class TweenArgs {
public:
    using Value = std::variant<float, bool, std::string, EaseType, LoopType>;
    TweenArgs& set(const std::string& key, Value v) {
        values_[key] = std::move(v);
        return *this;
    }
    std::optional<float> number(const std::string& key) const;
    bool flag(const std::string& key, bool fallback) const;
    EaseType ease() const;
    LoopType loop() const;
    const std::map<std::string, Value>& values() const { return values_; }

private:
    std::map<std::string, Value> values_;
};

// What happens when a tween has run its time. Loop restarts from the start value; PingPong
// runs back and forth, each leg taking "time". Both go on until stopped or replaced.
//
// Rules of the facility:
// - A tween captures its start value when its delay has run out; from-variants jump to the
//   target at the call and then animate back to the value the object had at the call.
// - Starting a tween of one kind (scale, move, rotate) on an object replaces the running tween
//   of that kind there, left where it is; so a component that restarts its tween at every
//   enable always starts fresh.
// - Its clock counts from the frame after the call and only while the object is active in the
//   hierarchy: a tween on an inactive object is paused and resumes on reactivation. A tween on
//   a destroyed object is dropped.
// - It advances ahead of the routines, and its end is due by the routines' own rule: a routine
//   that waits the tween's time, started in the same frame, resumes with the object at its end
//   value.
// - Scale is the local scale; moves are in world space unless "islocal" is true; rotations
//   (Euler degrees, world unless "islocal") take the shorter way round, and end exactly on the
//   angles asked for.
// - A tween with no "time" lasts 1 s. The delay counts once, before the first cycle.
class Tween {
public:
    static void scaleTo(GameObject& target, const TweenArgs& args);
    static void scaleFrom(GameObject& target, const TweenArgs& args);
    static void moveTo(GameObject& target, const TweenArgs& args);
    static void moveFrom(GameObject& target, const TweenArgs& args);
    static void rotateTo(GameObject& target, const TweenArgs& args);
    static void rotateFrom(GameObject& target, const TweenArgs& args);
    static void stop(GameObject& target);  // ends every tween on the object where it is
    static int count(const GameObject& target);
};

float ease(EaseType type, float t);                                 // t in [0, 1]
std::optional<EaseType> easeTypeFromName(const std::string& name);  // "easeOutBack"
std::optional<LoopType> loopTypeFromName(const std::string& name);  // "pingPong"

// Scene-file names of the enums (the field codec reads them by name or number).
template <class E>
struct EnumNames;
template <>
struct EnumNames<EaseType> {
    static constexpr std::pair<EaseType, const char*> values[] = {
        {EaseType::Linear, "linear"},
        {EaseType::EaseInQuad, "easeInQuad"},
        {EaseType::EaseOutQuad, "easeOutQuad"},
        {EaseType::EaseInOutQuad, "easeInOutQuad"},
        {EaseType::EaseInCubic, "easeInCubic"},
        {EaseType::EaseOutCubic, "easeOutCubic"},
        {EaseType::EaseInOutCubic, "easeInOutCubic"},
        {EaseType::EaseInQuart, "easeInQuart"},
        {EaseType::EaseOutQuart, "easeOutQuart"},
        {EaseType::EaseInOutQuart, "easeInOutQuart"},
        {EaseType::EaseInQuint, "easeInQuint"},
        {EaseType::EaseOutQuint, "easeOutQuint"},
        {EaseType::EaseInOutQuint, "easeInOutQuint"},
        {EaseType::EaseInSine, "easeInSine"},
        {EaseType::EaseOutSine, "easeOutSine"},
        {EaseType::EaseInOutSine, "easeInOutSine"},
        {EaseType::EaseInExpo, "easeInExpo"},
        {EaseType::EaseOutExpo, "easeOutExpo"},
        {EaseType::EaseInOutExpo, "easeInOutExpo"},
        {EaseType::EaseInCirc, "easeInCirc"},
        {EaseType::EaseOutCirc, "easeOutCirc"},
        {EaseType::EaseInOutCirc, "easeInOutCirc"},
        {EaseType::EaseInBounce, "easeInBounce"},
        {EaseType::EaseOutBounce, "easeOutBounce"},
        {EaseType::EaseInOutBounce, "easeInOutBounce"},
        {EaseType::EaseInBack, "easeInBack"},
        {EaseType::EaseOutBack, "easeOutBack"},
        {EaseType::EaseInOutBack, "easeInOutBack"},
        {EaseType::EaseInElastic, "easeInElastic"},
        {EaseType::EaseOutElastic, "easeOutElastic"},
        {EaseType::EaseInOutElastic, "easeInOutElastic"},
    };
};
template <>
struct EnumNames<LoopType> {
    static constexpr std::pair<LoopType, const char*> values[] = {
        {LoopType::None, "none"}, {LoopType::Loop, "loop"}, {LoopType::PingPong, "pingPong"}};
};

}  // namespace engine
