// Easing curves and the named-parameter table of the tween facility. The curves come from
// tweeny's easing functions, evaluated on [0, 1]; its timing is not used (see Tween.cpp).
#include <cstdint>  // tweeny needs it and does not include it

#include <tweeny/easing.h>

#include <iterator>

#include "engine/media/tween/Tween.h"

namespace engine {

namespace {

using E = tweeny::easing;

// Fixes a tweeny curve's start at 0 and end at 1, which leaves a plain function of t whose address
// fits the table below.
template <class Curve>
float curve(float t) {
    return Curve::run(t, 0.0f, 1.0f);
}

// In the order of EaseType.
constexpr float (*kCurves[])(float) = {
    curve<E::linearEasing>,           curve<E::quadraticInEasing>,   curve<E::quadraticOutEasing>,
    curve<E::quadraticInOutEasing>,   curve<E::cubicInEasing>,       curve<E::cubicOutEasing>,
    curve<E::cubicInOutEasing>,       curve<E::quarticInEasing>,     curve<E::quarticOutEasing>,
    curve<E::quarticInOutEasing>,     curve<E::quinticInEasing>,     curve<E::quinticOutEasing>,
    curve<E::quinticInOutEasing>,     curve<E::sinusoidalInEasing>,  curve<E::sinusoidalOutEasing>,
    curve<E::sinusoidalInOutEasing>,  curve<E::exponentialInEasing>, curve<E::exponentialOutEasing>,
    curve<E::exponentialInOutEasing>, curve<E::circularInEasing>,    curve<E::circularOutEasing>,
    curve<E::circularInOutEasing>,    curve<E::bounceInEasing>,      curve<E::bounceOutEasing>,
    curve<E::bounceInOutEasing>,      curve<E::backInEasing>,        curve<E::backOutEasing>,
    curve<E::backInOutEasing>,        curve<E::elasticInEasing>,     curve<E::elasticOutEasing>,
    curve<E::elasticInOutEasing>,
};
// Compares only the counts: a new EaseType needs an entry in both tables, and a curve put in the
// wrong position still compiles.
static_assert(std::size(kCurves) == std::size(EnumNames<EaseType>::values));

// Linear search through the enum's name table. The match is exact and case-sensitive, so
// "EaseInQuad" does not find "easeInQuad".
template <class Enum>
std::optional<Enum> fromName(const std::string& name) {
    for (auto& [value, text] : EnumNames<Enum>::values)
        if (name == text) return value;
    // Left to the caller to interpret: TweenArgs falls back to a default, while the tween start
    // code uses it to warn.
    return std::nullopt;
}

}  // namespace

// Turns linear progress into the blend factor between a tween's start and end values. Only the
// ends are pinned: in between, back and elastic curves go outside 0 to 1, so callers must tolerate
// overshoot.
float ease(EaseType type, float t) {
    // Pinned ends: some curves (the exponential ones) miss 0 and 1 by a thousandth.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    auto index = static_cast<size_t>(type);
    // An enum value outside the table, such as one cast from a number, gives linear progress
    // instead of reading past the array.
    return index < std::size(kCurves) ? kCurves[index](t) : t;
}

std::optional<EaseType> easeTypeFromName(const std::string& name) {
    return fromName<EaseType>(name);
}
std::optional<LoopType> loopTypeFromName(const std::string& name) {
    return fromName<LoopType>(name);
}

// A missing key and a value of another type both give nullopt. Tweens rely on this to tell an axis
// that was not named, which is left alone, from one set to 0.
std::optional<float> TweenArgs::number(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return std::nullopt;
}

// Only a stored bool counts; a float 1 or the string "true" yields the fallback.
bool TweenArgs::flag(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

// The curve may be stored as the enum or as its name. Anything else, an unknown name included,
// quietly becomes Linear; the warning for a misspelt name is issued separately when the tween
// starts.
EaseType TweenArgs::ease() const {
    auto it = values_.find("easetype");
    if (it == values_.end()) return EaseType::Linear;
    if (auto* e = std::get_if<EaseType>(&it->second)) return *e;
    if (auto* s = std::get_if<std::string>(&it->second))
        return easeTypeFromName(*s).value_or(EaseType::Linear);
    return EaseType::Linear;
}

LoopType TweenArgs::loop() const {
    auto it = values_.find("looptype");
    if (it == values_.end()) return LoopType::None;
    if (auto* l = std::get_if<LoopType>(&it->second)) return *l;
    // "pingPong" gives PingPong, but "pingpong" is not in the table and gives None, so that tween
    // runs once.
    if (auto* s = std::get_if<std::string>(&it->second)) return loopTypeFromName(*s).value_or(LoopType::None);
    return LoopType::None;
}

}  // namespace engine
