// Animation controllers: keyframed clips (data files under assets/animations/) played by a
// controller whose states switch on bool parameters. Rules H1 to H4.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

struct AnimatorControllerData;  // parsed assets/animations/<name>.controller.json

// A controller asset reference by name; the loader checks the file exists and parses.
struct AnimatorControllerRef {
    std::string name;
    std::shared_ptr<const AnimatorControllerData> data;
    bool valid() const { return data != nullptr; }
};

class Animator : public Component {
public:
    AnimatorControllerRef controller;

    void setBool(const std::string& name, bool value);  // takes effect at once (H1)
    bool getBool(const std::string& name) const;
    // Restores every animated property to its value when bound; resets state, time and
    // parameters (H3).
    void rebind();
    const std::string& currentState() const;
    float stateTime() const;

    void awake() override;  // binds: records the initial values of animated properties
    // Advanced by the animation system in frame step 8 on game time, while live.
    void advance(float dt);

    struct State;
    std::unique_ptr<State> state_;
    Animator();
    ~Animator() override;
};

}  // namespace engine
