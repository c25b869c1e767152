// A session recording: a window run written down as a scenario that a headless run replays to
// the same frames (`smoulder --record FILE`, then `smoulder --headless --scenario FILE`).
//
// It holds the start options that decide the run and the settings stored when it began
// (`start` lines), each frame's real length (`delta`, written when it changes), the screen size
// (`screen`), the input the app took (`pointer` in the scenario's top-left pixels, `accel` when
// the sample changes, `key back`, `background` and `foreground`, the microphone's levels as
// `mic blocks`), the outside services' answers as the `sdk` lines that make a stand-in give them on the same
// frames (the services' side fills those in through early() and line()), and, as checkpoints,
// the session's own scene loads, sounds, settings writes, torch calls and ad calls
// (`expect event` lines): a replay that parts from them says at which frame, and in what.
//
// Nothing in it names the user: no path, no identifier, and no stored consent text (a settings
// write of a consent key is checked by its key alone).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/headless/Trace.h"

namespace engine {

class SessionRecording {
public:
    // Watches `trace` (the session's events) until finish().
    SessionRecording(Trace& trace, std::filesystem::path file);
    ~SessionRecording();
    SessionRecording(const SessionRecording&) = delete;
    SessionRecording& operator=(const SessionRecording&) = delete;

    // --- what the app knows at start
    void start(const std::string& key, const std::string& value);
    void note(const std::string& text);  // a comment line of the header
    // A line among those that run before the first scene is created (frame 1's `sdk` lines),
    // kept in `order` (the order of the calls they steer).
    void early(int64_t order, const std::string& line);
    // A line that runs at the start of `frame`'s update pass (at frame 1 when earlier).
    void line(int64_t frame, const std::string& line);

    // --- the window's side: ahead of each frame, after its input, its length, accelerometer
    // sample and screen size; a pointer event that reached the app; the app going to the
    // background or coming back; the back key reaching the app
    void frame(double seconds, Vec3 acceleration, Vec2 screen);
    void pointer(const PointerInput& p);
    void foreground(bool foreground);
    void back();
    // An input line of `frame` (one running or about to run), after those written for it.
    void inputAt(int64_t frame, const std::string& line);

    // The frame about to run (during the window's events) or running.
    int64_t frameAboutToRun() const { return frames_ + 1; }
    int64_t frames() const { return frames_; }
    Trace* trace() { return &trace_; }

    // Ends the recording after the last frame run and writes the file; false with the reason
    // (on standard error) when it cannot be written.
    bool finish();

private:
    void checkpoint(const Trace::Fields& event);
    void input(const std::string& line);  // before the frame about to run

    Trace& trace_;
    std::filesystem::path file_;
    int observer_ = 0;
    std::vector<std::string> notes_;
    std::vector<std::pair<std::string, std::string>> start_;
    std::multimap<int64_t, std::string> early_;
    std::map<int64_t, std::vector<std::string>> inputs_, lines_, checks_;
    int64_t frames_ = 0;
    std::optional<double> delta_;
    std::optional<Vec3> acceleration_;
    std::optional<Vec2> screen_;
    std::vector<PointerInput> pointers_;  // since the last frame, written with its screen
    bool finished_ = false;
};

// A number as the scenario reads it back to the same value (a double's 17 digits, a float's 9).
std::string exactNumber(double value);
std::string exactNumber(float value);
// TEXT in the double quotes of a scenario line.
std::string quotedText(const std::string& text);

}  // namespace engine
