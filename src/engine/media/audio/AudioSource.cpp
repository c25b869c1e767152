// Sound sources: the play/pause/stop state of one source, passed on to the audio backend of
// its engine. The backend owns the voices; a source without one only keeps its own state.
#include "engine/media/audio/AudioSource.h"

#include "engine/core/Engine.h"

namespace engine {

AudioBackend* AudioSource::backend() const {
    return hasObject() ? engine().slot<AudioBackend>() : nullptr;
}

void AudioSource::sendVolume() {
    if (AudioBackend* out = backend()) out->setVolume(*this, volume);
    sentVolume_ = volume;
}

void AudioSource::play() {
    if (!clip.valid() && !paused_) return;  // paused one-shots still resume without a clip
    sendVolume();
    paused_ = false;
    playing_ = sounding_ = true;
    if (AudioBackend* out = backend()) out->command(*this, AudioBackend::Op::Play, clip);
}

void AudioSource::stop() {
    paused_ = false;
    playing_ = sounding_ = false;
    if (AudioBackend* out = backend()) out->command(*this, AudioBackend::Op::Stop, clip);
}

void AudioSource::pause() {
    if (!sounding_) return;  // nothing to pause: play will start from the beginning
    paused_ = true;
    if (AudioBackend* out = backend()) out->command(*this, AudioBackend::Op::Pause, clip);
}

void AudioSource::playOneShot(const AudioClip& shot, float volumeScale) {
    if (!shot.valid()) return;
    sendVolume();
    sounding_ = true;
    if (AudioBackend* out = backend()) out->oneShot(*this, shot, volumeScale);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    const AudioBackend* out = backend();
    return out ? out->isPlaying(*this) : playing_;
}

void AudioSource::setMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    if (AudioBackend* out = backend())
        out->command(*this, m ? AudioBackend::Op::Mute : AudioBackend::Op::Unmute, clip);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    if (sounding_) stop();
}

void AudioSource::update() {
    if (volume != sentVolume_ && sounding_) sendVolume();
}

void AudioSource::onDestroy() {
    if (AudioBackend* out = backend()) out->forget(*this);
}

}  // namespace engine
