// A definition that can be copied into the scene any number of times.
#pragma once

#include <string>

namespace engine {

class Engine;
class GameObject;

// A definition of an object subtree that can be copied into the scene (a scene file's template).
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& name() const = 0;
    virtual GameObject& build(Engine& engine, GameObject* parent) const = 0;
};

}  // namespace engine
