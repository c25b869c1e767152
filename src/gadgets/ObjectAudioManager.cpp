#include "gadgets/ObjectAudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/media/audio/AudioSource.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

void ObjectAudioManager::awake() {
    objAudioSrc = gameObject().getComponent<engine::AudioSource>();
}

void ObjectAudioManager::PlayObjAudio(const engine::AudioClip& a) {
    engine::AudioSource& src = *objAudioSrc;
    src.loop = true;
    src.clip = a;
    src.play();
}

void ObjectAudioManager::PlayObjAudioOnce(const engine::AudioClip& a) {
    engine::AudioSource& src = *objAudioSrc;
    // A looping clip (a burning flame) keeps sounding under a new clip until stopped: stop it
    // first, so the one-shot that puts the flame out is not followed by the flame's roar.
    if (src.loop && src.isPlaying()) src.stop();
    src.clip = a;
    src.loop = false;
    src.playOneShot(a);
}

void ObjectAudioManager::PauseObjAudio() {
    objAudioSrc->pause();
}

void ObjectAudioManager::ToggleSource(bool isMute) {
    objAudioSrc->setMute(isMute);
}

ObjectAudioManager* sharedAudio() {
    return ReferenceContainer::_objAudioManager.get();
}

}  // namespace game
