// Animation controllers: keyframed clips (data files under assets/animations/) played by a
// controller whose states switch on bool parameters. A parameter takes effect at once and a
// transition at the next advance; a controller advances on game time while live, so disabling
// it freezes what it animates, and an event calls its operation on the controller's object as
// playback crosses the event's time (once per loop).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct AnimEvent;
struct AnimatorControllerData;  // parsed assets/animations/<name>.controller.json

// A controller asset reference by name; the loader checks the file exists and parses.
struct AnimatorControllerRef {
    std::string name;
    std::shared_ptr<const AnimatorControllerData> data;
    bool valid() const { return data != nullptr; }
};

// Binding: the controller is bound when the component is created (awake), or at its first use
// when the controller is assigned later: every property its clips animate is recorded then, and
// rebind() restores those recorded values. Disabling freezes the animation where it is; enabling
// again goes on from there. A state's clip is sampled after each advance, then the events it
// crossed fire, on every component of this object that registered an operation of that name.
// Transitions are tried in file order at the start of an advance; at most one is taken, and
// never one into the current state.
class Animator : public Component {
public:
    AnimatorControllerRef controller;

    void setBool(const std::string& name, bool value);  // takes effect at once
    bool getBool(const std::string& name) const;
    // Restores every animated property to its value when bound; resets state, time and
    // parameters.
    void rebind();
    const std::string& currentState() const;
    float stateTime() const;
    bool hasParameter(const std::string& name) const;
    std::vector<std::string> parameterNames() const;  // in the controller file's order

    void awake() override;  // binds: records the initial values of animated properties
    // Advanced by the animation system in the animation step, on game time, while live.
    void advance(double dt);

    struct State;
    std::unique_ptr<State> state_;
    Animator();
    ~Animator() override;

private:
    void ensureBound();
    void bind();
    void restore();
    void reset();
    void takeTransition();
    void playClip(double dt);
    void apply(float time);
    bool fireEvents(double from, double to, uint64_t generation);  // false: stop
    void callEvent(const AnimEvent& event);
};

}  // namespace engine
