// The headless sound output: plays nothing and writes each command as a `sound` trace event.
// It keeps enough state to answer isPlaying like a real device would: a looping clip plays
// until stopped, a one-time clip for its length (read from the WAV header) in real time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/headless/Trace.h"
#include "engine/media/audio/AudioSource.h"

namespace engine {

class RecordingAudio : public AudioBackend {
public:
    // `now` is the run's real time in seconds.
    RecordingAudio(Trace& trace, const Assets& assets, std::function<double()> now);

    void command(const AudioSource& source, Op op, const AudioClip& clip) override;
    void setVolume(const AudioSource&, float) override {}
    bool isPlaying(const AudioSource& source) const override;
    void forget(const AudioSource& source) override { voices_.erase(&source); }
    void holdOutput(bool held) override;

private:
    struct Voice {
        bool playing = false;
        bool paused = false;
        bool loop = false;
        double startedAt = 0;  // real time the clip (re)started, shifted by pauses
        double pausedAt = 0;
        double length = -1;  // seconds; negative: unknown, plays until stopped
    };
    double clipLength(const AudioClip& clip);

    Trace& trace_;
    const Assets& assets_;
    std::function<double()> now_;
    std::map<const AudioSource*, Voice> voices_;
    std::map<std::string, double> lengths_;
    bool held_ = false;
    double heldAt_ = 0;                                      // real time the output was held
    double now() const { return held_ ? heldAt_ : now_(); }  // a held output's clips do not run on
};

// A `sound` trace event for one command.
void traceSound(Trace& trace, const AudioSource& source, AudioBackend::Op op, const AudioClip& clip);

// Passes every command on to a real device and writes it to the trace as RecordingAudio does:
// the trace of a window session tells which sounds played.
class TracedAudio : public AudioBackend {
public:
    TracedAudio(Trace& trace, std::unique_ptr<AudioBackend> device)
        : trace_(trace), device_(std::move(device)) {}

    void command(const AudioSource& source, Op op, const AudioClip& clip) override;
    void setVolume(const AudioSource& source, float volume) override { device_->setVolume(source, volume); }
    bool isPlaying(const AudioSource& source) const override { return device_->isPlaying(source); }
    void forget(const AudioSource& source) override { device_->forget(source); }
    void oneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void holdOutput(bool held) override { device_->holdOutput(held); }

private:
    Trace& trace_;
    std::unique_ptr<AudioBackend> device_;
};

}  // namespace engine
