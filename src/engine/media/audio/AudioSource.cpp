// Sound sources: the play/pause/stop state of one source, passed on to the process-wide audio
// backend. The backend owns the voices; a source without one only keeps its own state.
#include "engine/media/audio/AudioSource.h"

namespace engine {

namespace {
AudioBackend* gBackend = nullptr;
}

void AudioSource::setBackend(AudioBackend* backend) {
    gBackend = backend;
}
AudioBackend* AudioSource::backend() {
    return gBackend;
}

void AudioSource::sendVolume() {
    if (gBackend) gBackend->setVolume(*this, volume);
    sentVolume_ = volume;
}

void AudioSource::play() {
    if (!clip.valid() && !paused_) return;  // paused one-shots still resume without a clip
    sendVolume();
    paused_ = false;
    playing_ = sounding_ = true;
    if (gBackend) gBackend->command(*this, AudioBackend::Op::Play, clip);
}

void AudioSource::stop() {
    paused_ = false;
    playing_ = sounding_ = false;
    if (gBackend) gBackend->command(*this, AudioBackend::Op::Stop, clip);
}

void AudioSource::pause() {
    if (!sounding_) return;  // nothing to pause: play will start from the beginning
    paused_ = true;
    if (gBackend) gBackend->command(*this, AudioBackend::Op::Pause, clip);
}

void AudioSource::playOneShot(const AudioClip& shot, float volumeScale) {
    if (!shot.valid()) return;
    sendVolume();
    sounding_ = true;
    if (gBackend) gBackend->oneShot(*this, shot, volumeScale);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    return gBackend ? gBackend->isPlaying(*this) : playing_;
}

void AudioSource::setMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    if (gBackend) gBackend->command(*this, m ? AudioBackend::Op::Mute : AudioBackend::Op::Unmute, clip);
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
    if (gBackend) gBackend->forget(*this);
}

}  // namespace engine
