// The hooks by which the engine's own subsystems take part in each frame.
#pragma once

namespace engine {

class Engine;

// Hooks into the frame for the engine's own subsystems (interface events, colliders, animation,
// tweens, rendering). Called in registration order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void afterInputSampled(Engine&) {}  // frame step 5: pointer messages to colliders
    virtual void beforeUpdate(Engine&) {}       // step 6, before the queue and update
    // Step 7, after the pending starts and before routines resume: tweens advance here, so a
    // routine waiting a tween's own time finds it at its end value.
    virtual void beforeRoutines(Engine&) {}
    virtual void animate(Engine&) {}  // step 8
    virtual void render(Engine&) {}   // step 11, when the frame renders
    virtual void sceneLoaded(Engine&, int /*index*/) {}
};

}  // namespace engine
