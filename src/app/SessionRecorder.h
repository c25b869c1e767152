// What a window session's trace and recording need from the app's wiring: the torch's calls as
// `torch` events, sound whose "still playing" a replay answers alike, the microphone's levels,
// the settings stored when the session began, and the recording itself
// (engine/headless/Recording.h, with the stand-ins' answers of standins/SessionAnswers.h).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Devices.h"
#include "app/Options.h"
#include "engine/headless/Recording.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/sdl/Sdl.h"
#include "platform/Microphone.h"
#include "standins/SessionAnswers.h"

namespace engine {
class Assets;
class Trace;
}  // namespace engine

namespace app {

class SessionRecorder;

// Wraps a window's torch so that each call is a `torch` event of `trace`, and a recording
// (when given) learns when the torch starts or stops failing.
TorchWrapper tracedTorch(engine::Trace& trace, SessionRecorder* recorder);

class SessionRecorder {
public:
    // Says on standard error, and gives back nullptr, when FILE cannot be written.
    static std::unique_ptr<SessionRecorder> open(engine::Engine& engine, engine::Trace& trace,
                                                 const Options& o);

    // Sound through `device` (which may be null: no sound device), with `isPlaying` answered
    // from the clips' lengths on the frames' clock, as a replay answers it: a real device's
    // answer depends on its buffers, which a recording cannot hold.
    std::unique_ptr<engine::AudioBackend> audio(std::unique_ptr<engine::AudioBackend> device,
                                                const engine::Assets& assets);
    // The window's microphone, whose blocks the recording hears as levels (and whether it
    // could be opened).
    std::unique_ptr<platform::Microphone> microphone(std::unique_ptr<platform::Microphone> device);
    void microphoneOpened(bool ok);
    void microphoneHeard(const platform::MicBlock* blocks, size_t count);
    // After the stand-ins are installed.
    void listenToServices();
    engine::sdl::WindowInputObserver* observer() { return &window_; }
    void torchAnswered(bool ok, const std::string& error);
    // Writes the file; false after saying why on standard error.
    bool finish();

    SessionRecorder(engine::Engine& engine, engine::Trace& trace, const Options& o);

private:
    engine::Engine& engine_;
    engine::SessionRecording recording_;
    // The window's input, handed on to the recording.
    struct Window : engine::sdl::WindowInputObserver {
        explicit Window(engine::SessionRecording& r) : recording(r) {}
        void frame(double seconds, engine::Vec3 acceleration, engine::Vec2 screen) override {
            recording.frame(seconds, acceleration, screen);
        }
        void pointer(const engine::PointerInput& p) override { recording.pointer(p); }
        void foreground(bool foreground) override { recording.foreground(foreground); }
        void back() override { recording.back(); }
        engine::SessionRecording& recording;
    } window_{recording_};
    std::unique_ptr<standins::SessionAnswers> answers_;
    std::optional<std::string> torchFailure_;    // what the torch answers now ("" : it succeeds)
    std::optional<std::string> storedPurposes_;  // the consent answer stored when the session began
    bool micAvailable_ = true;                   // as the replay's microphone starts
    bool micBlocks_ = false;                     // the replay hears only the recorded blocks
    bool finished_ = false;
};

}  // namespace app
