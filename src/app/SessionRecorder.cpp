// A window session's torch events, replayable sound and recording.
#include "app/SessionRecorder.h"

#include <fstream>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/headless/RecordingAudio.h"
#include "engine/headless/Trace.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/store/SettingsStore.h"
#include "platform/MicLevels.h"
#include "standins/ConsentStandin.h"
#include "standins/Hub.h"

namespace app {

namespace {

class TracedTorch : public platform::Torch {
public:
    TracedTorch(std::unique_ptr<platform::Torch> inner, engine::Trace& trace, SessionRecorder* recorder)
        : inner_(std::move(inner)), trace_(trace), recorder_(recorder) {}
    bool set(bool on, std::string& error) override {
        const bool ok = inner_->set(on, error);
        engine::Trace::Fields f = {{"op", on ? "on" : "off"}, {"ok", ok}};
        if (!ok) f["error"] = error;
        // The recording's line comes first: it must be in force when the replay's call is made.
        if (recorder_) recorder_->torchAnswered(ok, ok ? "" : error);
        trace_.write("torch", f);
        return ok;
    }
    bool available() const override { return inner_->available(); }

private:
    std::unique_ptr<platform::Torch> inner_;
    engine::Trace& trace_;
    SessionRecorder* recorder_;
};

// Plays through the device, and answers `isPlaying` as a replay's recording backend does.
class ReplayableAudio : public engine::AudioBackend {
public:
    ReplayableAudio(engine::Trace& trace, std::unique_ptr<AudioBackend> device, const engine::Assets& assets,
                    std::function<double()> now)
        : trace_(trace), device_(std::move(device)), voices_(silent_, assets, std::move(now)) {}

    void command(const engine::AudioSource& source, Op op, const engine::AudioClip& clip) override {
        engine::traceSound(trace_, source, op, clip);
        voices_.command(source, op, clip);
        if (device_) device_->command(source, op, clip);
    }
    void setVolume(const engine::AudioSource& source, float volume) override {
        if (device_) device_->setVolume(source, volume);
    }
    bool isPlaying(const engine::AudioSource& source) const override { return voices_.isPlaying(source); }
    void forget(const engine::AudioSource& source) override {
        voices_.forget(source);
        if (device_) device_->forget(source);
    }
    void oneShot(const engine::AudioSource& source, const engine::AudioClip& clip,
                 float volumeScale) override {
        engine::traceSound(trace_, source, Op::OneShot, clip);
        if (device_) device_->oneShot(source, clip, volumeScale);
    }

private:
    engine::Trace& trace_;
    std::unique_ptr<AudioBackend> device_;
    engine::Trace silent_;  // the voices' own events go nowhere: this backend writes them once
    engine::RecordingAudio voices_;
};

// The window's microphone, telling the recording what each take heard (its levels: the
// sound itself never reaches this far) and whether it could be opened.
class RecordedMicrophone : public platform::Microphone {
public:
    RecordedMicrophone(std::unique_ptr<platform::Microphone> inner, SessionRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}
    bool open(std::string& error) override {
        const bool ok = inner_->open(error);
        recorder_.microphoneOpened(ok);
        return ok;
    }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void take(std::vector<platform::MicBlock>& out) override {
        const size_t before = out.size();
        inner_->take(out);
        recorder_.microphoneHeard(out.data() + before, out.size() - before);
    }

private:
    std::unique_ptr<platform::Microphone> inner_;
    SessionRecorder& recorder_;
};

}  // namespace

TorchWrapper tracedTorch(engine::Trace& trace, SessionRecorder* recorder) {
    return [&trace, recorder](std::unique_ptr<platform::Torch> torch) -> std::unique_ptr<platform::Torch> {
        return std::make_unique<TracedTorch>(std::move(torch), trace, recorder);
    };
}

std::unique_ptr<SessionRecorder> SessionRecorder::open(engine::Engine& engine, engine::Trace& trace,
                                                       const Options& o) {
    // Found out now, not after a session the user cannot get back.
    if (!std::ofstream(o.record, std::ios::binary | std::ios::trunc)) {
        std::cerr << "smoulder: --record: cannot write " << o.record << ": check that its folder exists"
                  << std::endl;
        return nullptr;
    }
    return std::make_unique<SessionRecorder>(engine, trace, o);
}

SessionRecorder::SessionRecorder(engine::Engine& engine, engine::Trace& trace, const Options& o)
    : engine_(engine), recording_(trace, o.record) {
    // The options that decide the run, as it ran: a replay starts the same way.
    recording_.start("scene", std::to_string(o.scene));
    recording_.start("device-memory-mb", std::to_string(deviceMemoryMB(o)));
    recording_.start("network", o.offline ? "off" : "on");
    recording_.start("seed", std::to_string(o.seed));
    recording_.start("fps", std::to_string(o.fps));
    // A window's ad networks pay for their impressions by themselves; so do the replay's.
    recording_.start("impressions-paid", "on");
    // What the game had stored before (first-run markers, its options, the brands chosen...):
    // the replay starts from the same. The stored texts are the consent form's: its answer is
    // given back through the form's stand-in, and no other stored text goes in the file.
    const engine::SettingsStore& settings = engine.settings();
    for (const auto& [key, value] : settings.ints())
        recording_.start("setting", engine::quotedText(key) + " " + std::to_string(value));
    for (const auto& [key, value] : settings.strings()) {
        if (key == standins::ConsentStandin::kPurposesKey)
            storedPurposes_ = value;
        else
            recording_.note("the session began with a stored text under " + engine::quotedText(key) +
                            ", which a recording does not hold");
    }
}

std::unique_ptr<platform::Microphone> SessionRecorder::microphone(
    std::unique_ptr<platform::Microphone> device) {
    return std::make_unique<RecordedMicrophone>(std::move(device), *this);
}

// Lines of the frame running (a microphone is opened and heard during a frame's update pass):
// a replay's input lines of that frame are in force before it.
void SessionRecorder::microphoneOpened(bool ok) {
    if (finished_) return;
    const int64_t frame = engine_.time().frameCount;
    if (ok != micAvailable_) recording_.inputAt(frame, ok ? "mic available" : "mic unavailable");
    micAvailable_ = ok;
    if (ok && !micBlocks_) {  // from here on the replay hears the recorded blocks alone
        recording_.inputAt(frame, "mic blocks " + engine::exactNumber(platform::MicLevels::kBlockSeconds));
        micBlocks_ = true;
    }
}

void SessionRecorder::microphoneHeard(const platform::MicBlock* blocks, size_t count) {
    if (finished_ || count == 0) return;
    const int64_t frame = engine_.time().frameCount;
    // One line for each run of blocks of one length, in the order heard.
    for (size_t i = 0; i < count;) {
        std::string line = "mic blocks " + engine::exactNumber(blocks[i].seconds);
        size_t j = i;
        for (; j < count && blocks[j].seconds == blocks[i].seconds; ++j)
            line += " " + engine::exactNumber(blocks[j].level);
        recording_.inputAt(frame, line);
        i = j;
    }
}

std::unique_ptr<engine::AudioBackend> SessionRecorder::audio(std::unique_ptr<engine::AudioBackend> device,
                                                             const engine::Assets& assets) {
    return std::make_unique<ReplayableAudio>(*recording_.trace(), std::move(device), assets,
                                             [this] { return engine_.time().unscaledTime; });
}

void SessionRecorder::listenToServices() {
    standins::SessionAnswers::Out out;
    out.early = [this](int64_t order, const std::string& line) { recording_.early(order, line); };
    out.at = [this](int64_t frame, const std::string& line) { recording_.line(frame, line); };
    answers_ = std::make_unique<standins::SessionAnswers>(standins::Hub::of(engine_), std::move(out));
    answers_->startLines(storedPurposes_);
    // Leaving an ad's landing page (its back button or the back key) is the user's alone: no
    // service reports it, and the replay's back key leaves the page the same way.
    engine::Overlay::of(engine_).onUserBack([this] {
        if (!finished_) recording_.back();
    });
}

void SessionRecorder::torchAnswered(bool ok, const std::string& error) {
    if (finished_) return;  // the app's teardown, after the last frame
    const std::string now = ok ? "" : error;
    if (now == torchFailure_.value_or("")) {
        torchFailure_ = now;
        return;
    }
    torchFailure_ = now;
    const std::string line = ok ? "sdk torch ok" : "sdk torch fail " + engine::quotedText(error);
    // A call before the first frame's lines: among those that run ahead of the first scene.
    const int64_t frame = engine_.time().frameCount;
    if (frame <= 1)
        recording_.early(0, line);
    else
        recording_.line(frame, line);
}

bool SessionRecorder::finish() {
    finished_ = true;
    if (answers_) answers_->finish();
    answers_.reset();
    return recording_.finish();
}

}  // namespace app
