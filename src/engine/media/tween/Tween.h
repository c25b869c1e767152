// The tween facility: scale, move or rotate an object to or from a target over a time with an
// easing curve, a start delay and a loop mode; only the axes named are animated, and the object
// is left at its end value. Tweens run on game time in frame step 8.
//
//     Tween::moveTo(obj, TweenArgs().set("x", 1.0f).set("time", 0.5f).set("easetype", "easeOutBack"));
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Math.h"

namespace engine {

class Engine;
class GameObject;

enum class EaseType {
    Linear, EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart, EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInSine, EaseOutSine, EaseInOutSine, EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc, EaseInBounce, EaseOutBounce, EaseInOutBounce,
    EaseInBack, EaseOutBack, EaseInOutBack, EaseInElastic, EaseOutElastic, EaseInOutElastic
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

float ease(EaseType type, float t);  // t in [0, 1]

}  // namespace engine
