// Wires the media layer into an engine: registers the engine's own component types and
// installs the systems (interface events, colliders, animation, tweens, drawing).
#pragma once

#include <memory>

namespace engine {

class Engine;
class Registry;
class RenderBackend;

void registerMediaComponents(Registry& registry);

// Internal wiring between the media modules (the interface/drawing side calls these).
class EngineSystem;
void registerAnimFxAudioComponents(Registry& registry);             // Animator, ParticleSystem, AudioSource
std::unique_ptr<EngineSystem> makeAnimationSystem(Engine& engine);  // advances animators: the animation step
std::unique_ptr<EngineSystem> makeTweenSystem(Engine& engine);      // runs tweens: the routines step

class MediaSystems {
public:
    explicit MediaSystems(Engine& engine);
    ~MediaSystems();
    void setRenderBackend(RenderBackend* backend);  // nullptr: nothing drawn
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
