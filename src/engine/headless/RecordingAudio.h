// The headless sound output: plays nothing and writes each command as a `sound` trace event.
// It keeps enough state to answer isPlaying like a real device would: a looping clip plays
// until stopped, a one-time clip for its length (read from the WAV header) in real time.
#pragma once

#include <functional>
#include <map>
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
};

}  // namespace engine
