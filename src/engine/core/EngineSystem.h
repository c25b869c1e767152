// The hooks by which the engine's own subsystems take part in each frame.
#pragma once

namespace engine {

class Engine;

// Hooks into the frame for the engine's own subsystems (interface events, colliders, animation,
// tweens, rendering), named after the steps of docs/engine.md (The frame order) they run in.
// Called in registration order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void afterInputSampled(Engine&) {}  // the input step: pointer messages to colliders
    virtual void beforeUpdate(Engine&) {}       // the update step, before the queue and update
    // The routines step, after the pending starts and before routines resume: tweens advance
    // here, so a routine waiting a tween's own time finds it at its end value.
    virtual void beforeRoutines(Engine&) {}
    virtual void animate(Engine&) {}  // the animation step
    virtual void render(Engine&) {}   // the drawing step, when the frame draws
    virtual void sceneLoaded(Engine&, int /*index*/) {}
    // Whether its beforeUpdate runs in frames the game is paused in (engine/core/Pause.h): the
    // scenario runner's lines do; the game's own systems do not.
    virtual bool runsWhilePaused() const { return false; }
};

}  // namespace engine
