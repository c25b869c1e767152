// Registers the animation, particle and sound components with their scene fields and
// operations.
#include "engine/media/Media.h"
#include "engine/media/anim/AnimatorCodec.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace {

// Three helpers each describe one component type to the registry as a chain of calls that pair a
// text name with a member pointer. The public function at the end runs them on the registry it is
// given, and nothing is kept here between calls. The text names are a contract with data: the
// animator looks up a clip event's "op" among a type's operations, so renaming one breaks clips
// that use it.
void registerAnimator(Registry& registry) {
    registry.add<Animator>("Animator")
        .field("controller", &Animator::controller)
        .readOnly("currentState", &Animator::currentState)
        .op("Rebind", &Animator::rebind);
}

void registerParticleSystem(Registry& registry) {
    using P = ParticleSystem;
    // The colour goes through a getter and setter pair, unlike the plain fields around it, so
    // writing it runs setStartColor. The name particleCount reads aliveCount.
    registry.add<P>("ParticleSystem")
        .field("playOnAwake", &P::playOnAwake)
        .field("looping", &P::looping)
        .field("duration", &P::duration)
        .field("maxParticles", &P::maxParticles)
        .field("emissionRate", &P::emissionRate)
        .field("burstCount", &P::burstCount)
        .field("startLifetime", &P::startLifetime)
        .field("lifetimeSpread", &P::lifetimeSpread)
        .field("startSpeed", &P::startSpeed)
        .field("speedSpread", &P::speedSpread)
        .field("direction", &P::direction)
        .field("directionSpread", &P::directionSpread)
        .field("startSize", &P::startSize)
        .field("endSize", &P::endSize)
        .field("startAlpha", &P::startAlpha)
        .field("endAlpha", &P::endAlpha)
        .field("gravity", &P::gravity)
        .field("drag", &P::drag)
        .field("emitBox", &P::emitBox)
        .field("sprite", &P::sprite)
        .field("additive", &P::additive)
        .field("sortingOrder", &P::sortingOrder)
        .field("simulateInWorld", &P::simulateInWorld)
        .property("startColor", &P::startColor, &P::setStartColor)
        .readOnly("isEmitting", &P::isEmitting)
        .readOnly("particleCount", &P::aliveCount)
        .op("Play", &P::play)
        .op("Stop", &P::stop);
}

void registerAudioSource(Registry& registry) {
    using A = AudioSource;
    // Mute is a property so that a change runs setMute, whereas volume and loop are written
    // straight to the member. A clip event with the op "Play" reaches play() when the source sits
    // on the animator's own object.
    registry.add<A>("AudioSource")
        .field("clip", &A::clip)
        .field("loop", &A::loop)
        .field("playOnAwake", &A::playOnAwake)
        .field("volume", &A::volume)
        .property("mute", &A::mute, &A::setMute)
        .readOnly("isPlaying", &A::isPlaying)
        .op("Play", &A::play)
        .op("Stop", &A::stop)
        .op("Pause", &A::pause);
}

}  // namespace

void registerAnimFxAudioComponents(Registry& registry) {
    registerAnimator(registry);
    registerParticleSystem(registry);
    registerAudioSource(registry);
}

}  // namespace engine
