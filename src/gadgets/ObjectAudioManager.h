// ObjectAudioManager: owns the one sound source every gadget plays through.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class ObjectAudioManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> objAudioSrc;  // on this object, fetched when created

    void PlayObjAudio(const engine::AudioClip& a);      // loop `a` from its start
    void PlayObjAudioOnce(const engine::AudioClip& a);  // `a` once, as a one-shot
    void PauseObjAudio();
    void ToggleSource(bool isMute);

    void awake() override;
};

// The shared source's owner through the registry; nullptr when the scene has none.
ObjectAudioManager* sharedAudio();

}  // namespace game
