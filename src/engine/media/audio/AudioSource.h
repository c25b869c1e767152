// Sound sources: play restarts or resumes the assigned clip; stop stops it and
// its one-shots; pause pauses both; one-shots carry their own clip and never loop; mute
// silences without stopping. Sound ignores the time scale. The output is an AudioBackend: SDL
// mixer in a window, a recorder writing `sound` trace events headless.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    enum class Op { Play, Stop, Pause, OneShot, Mute, Unmute };
    // `clip` is the source's clip (or the one-shot's). The backend tracks voices per source.
    virtual void command(const AudioSource& source, Op op, const AudioClip& clip) = 0;
    virtual void setVolume(const AudioSource& source, float volume) = 0;
    // Whether the source's own clip is still sounding (a non-looping clip ends by itself).
    virtual bool isPlaying(const AudioSource& source) const = 0;
    virtual void forget(const AudioSource& source) = 0;  // the source is being destroyed
    // A one-shot at the source's volume times `volumeScale`. The default sends the plain
    // OneShot command (for backends that do not scale one-shots).
    virtual void oneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
        (void)volumeScale;
        command(source, Op::OneShot, clip);
    }
    // The whole output held while the game is paused (engine/core/Pause.h), and let go: what was
    // sounding goes silent and goes on from where it was; what the game itself paused stays
    // paused. The game's sources are not told, so no command is sent for it.
    virtual void holdOutput(bool held) { (void)held; }
};

// The commands a source sends: Play (the backend restarts the clip, or resumes it and the
// one-shots when they are paused), Stop, Pause, OneShot, Mute/Unmute on a change of mute, and
// setVolume before every play and whenever `volume` changes. With no backend the source keeps
// its own state: a started clip then counts as playing until stopped.
class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    void play();
    void stop();
    void pause();
    void playOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    bool mute() const { return mute_; }
    void setMute(bool m);
    bool isPaused() const { return paused_; }

    // The output is the engine's: the AudioBackend in its slot (engine.setSlot<AudioBackend>),
    // so two engines in one process never play into each other's.
    AudioBackend* backend() const;

    void onEnable() override;   // playOnAwake: plays at every enable
    void onDisable() override;  // stops playing
    void update() override;     // passes a changed `volume` on to the backend
    void onDestroy() override;

private:
    void sendVolume();
    bool mute_ = false;
    bool paused_ = false;
    bool playing_ = false;   // the clip was started and not stopped since
    bool sounding_ = false;  // anything (clip or one-shot) started since the last stop
    float sentVolume_ = -1.0f;
};

}  // namespace engine
