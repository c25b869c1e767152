// Resolving scenario targets at run time: `Type`, `Type@PATH`, `@PATH`, then reference fields
// followed, list elements by index, and the built-in names of objects and components.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/headless/Scenario.h"

namespace engine {

class TargetResolver {
public:
    TargetResolver(Engine& engine, const Assets& assets) : engine_(engine), assets_(assets) {}

    // All throw Error saying what could not be reached.
    nlohmann::json get(const TargetPath& target);
    void set(const TargetPath& target, const nlohmann::json& value);
    // Invokes operation `op` of the component the target names, as a button binding would.
    void call(const TargetPath& target, const std::string& op, const nlohmann::json& arg);

private:
    struct Cursor;
    struct Access;
    Cursor head(const TargetPath& target);
    Cursor step(const Cursor& at, const TargetPath::Segment& segment, const TargetPath& target);
    Access last(const TargetPath& target);
    Access finalAccess(const Cursor& at, const TargetPath::Segment& segment, const TargetPath& target);
    Component* uniqueComponent(const std::string& type);

    Engine& engine_;
    const Assets& assets_;
};

}  // namespace engine
