// Where the engine gets a scene's objects from.
#pragma once

namespace engine {

class Engine;

// Builds a scene's objects into the engine (the scene-file loader is one; tests write others).
// build() must create objects without running callbacks (Engine::createObject while building
// does that); throwing leaves nothing behind.
class SceneProvider {
public:
    virtual ~SceneProvider() = default;
    virtual bool hasScene(int index) const = 0;
    virtual void build(Engine& engine, int index) = 0;
};

}  // namespace engine
