// Parsed animation assets: clips (assets/animations/<name>.anim.json) and controllers
// (assets/animations/<name>.controller.json). The file formats are described in
// docs/animation-files.md; a file with a mistake is a FieldError naming the file and the fix.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/TypeInfo.h"
#include "engine/media/anim/Animator.h"

namespace engine {

// What a track animates on its object. Sprite and Active are stepped; the rest interpolate
// linearly between keys.
enum class AnimProperty { Position, Rotation, Scale, Color, Alpha, Sprite, FillAmount, Active };

struct AnimKey {
    float time = 0;
    std::array<float, 4> value{};  // as many channels as the property has; Active: 0 or 1
    Sprite sprite;                 // Sprite tracks
};

struct AnimTrack {
    std::string path;  // child path from the animator's object; "" is the object itself
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  // at least one, in time order
    // The value at clip time t: the first key before it, the last after it.
    std::array<float, 4> sample(float t) const;
    const Sprite& spriteAt(float t) const;
};

struct AnimEvent {
    float time = 0;
    std::string op;
    Arg arg;  // monostate: none
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // in time order
};

struct AnimatorControllerData {
    struct Parameter {
        std::string name;
        bool defaultValue = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // nullptr: the state animates nothing
    };
    struct Condition {
        int parameter = 0;
        bool value = true;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        int to = 0;
        std::vector<Condition> conditions;  // all must hold
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;  // at least one
    int defaultState = 0;
    std::vector<Transition> transitions;  // tried in file order

    int parameterIndex(const std::string& n) const;  // -1 if none
    int stateIndex(const std::string& n) const;      // -1 if none
};

// Channels a property's key values carry (Position 2, Color 4, ...).
int channelCount(AnimProperty property);
const char* toString(AnimProperty property);

// Reads a controller and its clips through the asset catalogue. Throws FieldError.
std::shared_ptr<const AnimatorControllerData> loadAnimatorController(const Assets& assets,
                                                                     const std::string& name);

}  // namespace engine
