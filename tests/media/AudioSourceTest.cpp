// Sound sources: what reaches the audio backend for play, pause, stop, one-shots and mute, and
// the state kept when there is no backend.
#include <gtest/gtest.h>

#include "engine/media/audio/AudioSource.h"
#include "media/AnimFxWorld.h"

using engine::AudioBackend;
using engine::AudioClip;
using engine::AudioSource;
using Commands = std::vector<std::string>;

namespace {

// Records every command as "op clip" and plays the source's clip until stopped or paused.
class RecordingBackend : public AudioBackend {
public:
    Commands commands;
    bool playing = false;

    void command(const AudioSource&, Op op, const AudioClip& clip) override {
        static const char* names[] = {"play", "stop", "pause", "oneshot", "mute", "unmute"};
        commands.push_back(std::string(names[static_cast<int>(op)]) + " " + clip.name);
        if (op == Op::Play || op == Op::Stop || op == Op::Pause) playing = op == Op::Play;
    }
    void oneShot(const AudioSource& source, const AudioClip& clip, float scale) override {
        AudioBackend::oneShot(source, clip, scale);
        commands.back() += " x" + std::to_string(scale).substr(0, 3);
    }
    void setVolume(const AudioSource&, float volume) override {
        commands.push_back("volume " + std::to_string(volume).substr(0, 3));
    }
    bool isPlaying(const AudioSource&) const override { return playing; }
    void forget(const AudioSource&) override { commands.push_back("forget"); }
};

struct AudioWorld : fxtest::FxWorld {
    RecordingBackend spare;
    RecordingBackend& backend;  // the engine's, or the spare one it is not told of
    AudioSource* source = nullptr;

    explicit AudioWorld(bool withBackend = true)
        : backend(withBackend ? static_cast<RecordingBackend&>(
                                    engine->setSlot<AudioBackend>(std::make_unique<RecordingBackend>()))
                              : spare) {
        load([this](engine::Engine& e) {
            source = &e.createObject("Speaker").addComponent<AudioSource>();
            source->clip = AudioClip{"draw"};
        });
    }
    Commands take() { return std::exchange(backend.commands, {}); }
};

TEST(AudioSource, PlayPauseResumeAndStop) {
    AudioWorld w;
    w.source->play();
    EXPECT_TRUE(w.source->isPlaying());
    w.source->pause();
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_TRUE(w.source->isPaused());
    w.source->play();  // resumes: the backend is told to play a paused source
    EXPECT_FALSE(w.source->isPaused());
    w.source->stop();
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_EQ(w.take(),
              (Commands{"volume 1.0", "play draw", "pause draw", "volume 1.0", "play draw", "stop draw"}));
    w.source->pause();  // nothing sounds: nothing to pause
    EXPECT_TRUE(w.take().empty());
}

TEST(AudioSource, AOneShotCarriesItsOwnClipAndTheSourcesVolume) {
    AudioWorld w;
    w.source->volume = 0.5f;
    w.source->playOneShot(AudioClip{"click"}, 0.8f);
    w.source->clip = AudioClip{"other"};  // does not touch the one-shot already playing
    w.source->play();
    w.source->stop();
    EXPECT_EQ(w.take(),
              (Commands{"volume 0.5", "oneshot click x0.8", "volume 0.5", "play other", "stop other"}));
}

TEST(AudioSource, MuteSilencesWithoutStopping) {
    AudioWorld w;
    w.source->play();
    w.take();
    w.source->setMute(true);
    w.source->setMute(true);  // no change, no command
    EXPECT_TRUE(w.source->isPlaying());
    w.source->setMute(false);
    EXPECT_EQ(w.take(), (Commands{"mute draw", "unmute draw"}));
}

TEST(AudioSource, VolumeChangesReachTheBackendOnTheNextFrame) {
    AudioWorld w;
    w.source->play();
    w.take();
    w.source->volume = 0.3f;
    w.engine->setTimeScale(0);  // sound does not follow the time scale
    w.frame();
    EXPECT_EQ(w.take(), (Commands{"volume 0.3"}));
}

TEST(AudioSource, EnableDisableAndDestroyFollowTheLifecycle) {
    AudioWorld w;
    w.source->playOnAwake = true;
    w.source->setEnabled(false);
    EXPECT_TRUE(w.take().empty());  // was silent: nothing to stop
    w.source->setEnabled(true);
    w.source->setEnabled(false);
    w.engine->destroy(*w.source);
    w.frame();
    EXPECT_EQ(w.take(), (Commands{"volume 1.0", "play draw", "stop draw", "forget"}));
}

TEST(AudioSource, WithoutABackendTheSourceKeepsItsOwnState) {
    AudioWorld w(false);
    w.source->play();
    EXPECT_TRUE(w.source->isPlaying());
    w.source->pause();
    EXPECT_FALSE(w.source->isPlaying());
    w.source->play();
    EXPECT_TRUE(w.source->isPlaying());
    w.source->stop();
    EXPECT_FALSE(w.source->isPlaying());
    EXPECT_TRUE(w.backend.commands.empty());
}

}  // namespace
