// The animation step: every live animation controller advances on game time and fires its events.
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/media/anim/Animator.h"

namespace engine {

namespace {

class AnimationSystem : public EngineSystem {
public:
    void animate(Engine& engine) override {
        double dt = engine.time().exactDeltaTime;
        // A snapshot: an event may create or disable animators; those it disables are skipped.
        engine.liveOf(animators_);
        for (Animator* a : animators_)
            if (a->isLive()) engine.guarded(*a, "animate", [&] { a->advance(dt); });
    }

private:
    std::vector<Animator*> animators_;
};

}  // namespace

std::unique_ptr<EngineSystem> makeAnimationSystem(Engine&) {
    return std::make_unique<AnimationSystem>();
}

}  // namespace engine
