// The SDL_mixer backend on SDL's dummy audio driver: voices follow play, pause and stop (one-shots
// included), a clip that does not loop ends by itself, and a device that will not open leaves
// the game silent after one warning.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <thread>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/sdl/Sdl.h"

namespace {

using Op = engine::AudioBackend::Op;

// Members are destroyed in reverse order, so the backend goes first, while the log, the assets and
// the warnings its sink writes to still exist. The sink holds this object's address, so a Mixer
// must stay where it was built.
struct Mixer {
    engine::Assets assets{SMOULDER_ASSETS_DIR};
    engine::Log log;
    std::vector<std::string> warnings;
    std::unique_ptr<engine::AudioBackend> audio;

    explicit Mixer(const char* driver) {
        // Override priority beats an SDL_AUDIODRIVER environment variable. The hint has to be set
        // before the backend opens the device.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
        log.setStderr(false);
        // Added before the backend is made, so that a failure to open is caught. Errors are
        // collected along with warnings.
        log.addSink([this](engine::LogLevel level, const std::string& t) {
            if (level != engine::LogLevel::Info) warnings.push_back(t);
        });
        audio = engine::sdl::makeMixerAudio(assets, log);
    }
};

TEST(SdlMixerAudio, NoDeviceMeansSilenceAfterOneWarning) {
    Mixer m("no_such_audio_driver");
    EXPECT_EQ(m.audio, nullptr);
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_NE(m.warnings[0].find("silent"), std::string::npos) << m.warnings[0];
}

TEST(SdlMixerAudio, VoicesFollowPlayPauseAndStop) {
    Mixer m("dummy");
    ASSERT_NE(m.audio, nullptr) << (m.warnings.empty() ? "" : m.warnings[0]);
    engine::AudioSource source;
    // Looping keeps this voice from running out between the checks.
    source.loop = true;
    const engine::AudioClip loop{"draw"}, shot{"cough"};
    m.audio->command(source, Op::Play, loop);
    m.audio->oneShot(source, shot, 0.5f);
    EXPECT_TRUE(m.audio->isPlaying(source));
    // Channel -1 counts over all channels: the loop and the one-shot make 2. Mix_Playing counts
    // paused channels too, so the pause is checked with Mix_Paused.
    EXPECT_EQ(Mix_Playing(-1), 2);

    m.audio->command(source, Op::Pause, loop);
    EXPECT_FALSE(m.audio->isPlaying(source));
    EXPECT_EQ(Mix_Paused(-1), 2);  // the one-shot pauses with it
    m.audio->command(source, Op::Play, loop);
    EXPECT_TRUE(m.audio->isPlaying(source));
    EXPECT_EQ(Mix_Paused(-1), 0);

    m.audio->command(source, Op::Mute, loop);
    EXPECT_TRUE(m.audio->isPlaying(source));  // mute silences without stopping

    m.audio->command(source, Op::Stop, loop);
    EXPECT_FALSE(m.audio->isPlaying(source));
    EXPECT_EQ(Mix_Playing(-1), 0);  // the one-shot stopped too
    // The message is evaluated only when the check fails, so index 0 exists whenever it is read.
    EXPECT_TRUE(m.warnings.empty()) << m.warnings[0];
}

TEST(SdlMixerAudio, ClipThatDoesNotLoopEndsByItself) {
    Mixer m("dummy");
    ASSERT_NE(m.audio, nullptr);
    engine::AudioSource source;
    m.audio->command(source, Op::Play, {"click"});  // 60 ms
    EXPECT_TRUE(m.audio->isPlaying(source));
    // The deadline turns a voice that never ends into a failed check below instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m.audio->isPlaying(source) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m.audio->isPlaying(source));
}

TEST(SdlMixerAudio, MissingClipWarnsOnceAndPlaysNothing) {
    Mixer m("dummy");
    ASSERT_NE(m.audio, nullptr);
    engine::AudioSource a, b;
    m.audio->command(a, Op::Play, {"no_such_clip"});
    // Another source and another operation with the same name: the single warning goes by clip,
    // not by source.
    m.audio->command(b, Op::OneShot, {"no_such_clip"});
    EXPECT_FALSE(m.audio->isPlaying(a));
    EXPECT_EQ(Mix_Playing(-1), 0);
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_NE(m.warnings[0].find("no_such_clip"), std::string::npos);
    // Both sources die before the backend, being declared after it, and neither has a voice
    // playing here.
    m.audio->forget(a);
    m.audio->forget(b);
}

}  // namespace
