// Writing a window session down as a scenario.
#include "engine/headless/Recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/core/Input.h"

namespace engine {

// Seventeen significant digits bring a double back bit for bit when read: 0.1 is written
// 0.10000000000000001.
std::string exactNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Nine significant digits are enough for a float; 0.1f is written 0.100000001.
std::string exactNumber(float value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Gives a JSON string literal on one line, with line breaks escaped. Invalid UTF-8 is replaced
// instead of making dump throw.
std::string quotedText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

SessionRecording::SessionRecording(Trace& trace, std::filesystem::path file)
    : trace_(trace), file_(std::move(file)) {
    // The observer holds `this`, so the recording must stay at its address until the observer is
    // removed, by finish or the destructor.
    observer_ = trace_.addObserver([this](const Trace::Fields& e) { checkpoint(e); });
}

// Stops observing but writes no file; that takes a call to finish.
SessionRecording::~SessionRecording() {
    if (observer_) trace_.removeObserver(observer_);
}

void SessionRecording::start(const std::string& key, const std::string& value) {
    start_.emplace_back(key, value);
}

void SessionRecording::note(const std::string& text) {
    notes_.push_back(text);
}

// Kept apart from the frame lines: finish writes these after the start lines, without an "at"
// prefix.
void SessionRecording::early(int64_t order, const std::string& line) {
    early_.emplace(order, line);
}

// Frames below 1 are filed under frame 1, the first that finish writes; frame 0 would otherwise be
// lost.
void SessionRecording::line(int64_t frame, const std::string& text) {
    lines_[std::max<int64_t>(frame, 1)].push_back(text);
}

// Does not test `finished_` itself; frame, foreground and back do so before calling.
void SessionRecording::input(const std::string& text) {
    inputs_[frameAboutToRun()].push_back(text);
}

void SessionRecording::inputAt(int64_t frame, const std::string& text) {
    if (!finished_) inputs_[std::max<int64_t>(frame, 1)].push_back(text);
}

// Turns one frame's state into input lines, writing screen, frame length and acceleration only
// when they differ from the last ones. The comparisons are exact, so the smallest change is kept
// for the replay.
void SessionRecording::frame(double seconds, Vec3 acceleration, Vec2 screen) {
    if (finished_) return;
    // The screen first: the frame's pointer lines are turned round on its height.
    if (!screen_ || screen_->x != screen.x || screen_->y != screen.y) {
        input("screen " + exactNumber(screen.x) + " " + exactNumber(screen.y));
        screen_ = screen;
    }
    // The scenario's pointer is in pixels from the top-left corner, y down.
    for (const PointerInput& p : pointers_) {
        const char* phase = p.kind == PointerInput::Kind::Down   ? "down"
                            : p.kind == PointerInput::Kind::Move ? "move"
                            : p.cancelled                        ? "cancel"
                                                                 : "up";
        // The event's y runs upwards and the scenario's downwards: on a screen 1920 high, y 1900
        // is written as 20.
        input(std::string("pointer ") + phase + " " + exactNumber(p.position.x) + " " +
              exactNumber(screen.y - p.position.y));
    }
    // Emptied once written, or the next frame would repeat these events.
    pointers_.clear();
    // Frame lengths are written when they change.
    if (!delta_ || *delta_ != seconds) input("delta " + exactNumber(seconds));
    // A written length holds until the next one: frames of 0.02, 0.02 and 0.03 s give two delta
    // lines.
    delta_ = seconds;
    // The resting sample (0, 0, -1) is a replay's own; a jolt is one frame apart from it.
    const Vec3 rest = acceleration_.value_or(Vec3{0, 0, -1});
    if (rest.x != acceleration.x || rest.y != acceleration.y || rest.z != acceleration.z)
        input("accel " + exactNumber(acceleration.x) + " " + exactNumber(acceleration.y) + " " +
              exactNumber(acceleration.z));
    // A jolt to (1, 0, -1) for one frame gives two lines, one for the jolt and one for the return
    // to rest. A device resting from the start gives none.
    acceleration_ = acceleration;
    // This count becomes the frame on which finish writes the quit.
    ++frames_;
}

// Held until frame() runs, because turning y round needs that frame's screen height.
void SessionRecording::pointer(const PointerInput& p) {
    if (!finished_) pointers_.push_back(p);
}

void SessionRecording::foreground(bool foreground) {
    if (!finished_) input(foreground ? "foreground" : "background");
}

void SessionRecording::back() {
    if (!finished_) input("key back");
}

// What a replay must do on the same frame. Only the fields that say what happened are kept:
// not a settings write's `ok` (a replay keeps its settings in memory), not an ad's unit or
// response text, and not the value of a consent key.
void SessionRecording::checkpoint(const Trace::Fields& e) {
    if (finished_) return;
    const std::string kind = e.value("kind", "");
    const int64_t frame = e.value("frame", int64_t{0});
    if (frame < 1) return;  // before the first frame: start-up, which the start lines decide
    Trace::Fields c = {{"kind", kind}};
    // Copies a field only if the event has it, so the checkpoint does not expect a field that was
    // absent.
    auto keep = [&](const char* field) {
        if (e.contains(field)) c[field] = e[field];
    };
    if (kind == "scene") {
        keep("index");
    } else if (kind == "sound") {
        keep("op"), keep("source"), keep("clip");
    } else if (kind == "settings") {
        keep("op"), keep("key");
        if (e.value("key", "").rfind("IABTCF_", 0) != 0) keep("value");
    } else if (kind == "torch") {
        keep("op"), keep("ok");
    } else if (kind == "sdk") {
        const std::string service = e.value("service", "");
        // Events of other services leave no checkpoint, so a replay is not held to them.
        if (service != "primary" && service != "mediation") return;
        keep("service"), keep("op"), keep("format");
    } else {
        return;
    }
    checks_[frame].push_back("expect event " +
                             c.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Writes the file once and returns false if that fails. `finished_` is set first, so a later call
// writes nothing, and later frames, input and trace events are ignored.
bool SessionRecording::finish() {
    if (finished_) return true;
    finished_ = true;
    if (observer_) trace_.removeObserver(observer_);
    // Zeroed so the destructor does not remove the observer a second time.
    observer_ = 0;
    // Binary mode keeps the line ends the same on every platform; an existing file is replaced.
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << "# A session of smoulder, recorded in a window to be replayed headless:\n"
           "#   smoulder --headless --scenario THIS-FILE --trace -\n"
           "# It holds the start options of the run and the game's settings stored when it began\n"
           "# (start lines), each frame's length, the screen size, the pointer, accelerometer,\n"
           "# back key and focus input the app took, the microphone's loudness (levels only,\n"
           "# while the breath option had it open; never sound), the outside services' answers\n"
           "# (as the sdk lines that give them on the same frames; a consent answer given before\n"
           "# the session as the purposes chosen on the form) and, as checkpoints, the session's\n"
           "# scene loads, sounds, settings writes, torch and ad calls. It holds no consent\n"
           "# string, no advertising or device identifier and no path of the user's folders.\n";
    for (const std::string& n : notes_) out << "# " << n << "\n";
    for (const auto& [key, value] : start_) out << "start " << key << " " << value << "\n";
    for (const auto& [order, text] : early_) out << text << "\n";
    // At least 1, so a session that ended before a frame ran still writes its frame 1 lines and
    // "at 1f quit". Lines filed under a frame past the last are left out.
    int64_t last = std::max<int64_t>(frames_, 1);
    for (int64_t f = 1; f <= last; ++f) {
        // Within a frame the inputs come first and the checkpoints last, so the expectations
        // follow what causes them.
        for (auto* lines : {&inputs_, &lines_, &checks_}) {
            auto it = lines->find(f);
            if (it == lines->end()) continue;
            // Text starting with # goes out bare and stays a comment; on frame 12, "key back"
            // becomes "at 12f key back".
            for (const std::string& text : it->second)
                out << (text.rfind('#', 0) == 0 ? "" : "at " + std::to_string(f) + "f ") << text << "\n";
        }
    }
    out << "at " << last << "f quit\n";
    // Closing flushes the buffer, so the test below also catches a write that fails only then, as
    // well as a file that did not open.
    out.close();
    if (!out) {
        std::cerr << "smoulder: cannot write the recording " << file_.string() << " (" << std::strerror(errno)
                  << ")" << std::endl;
        return false;
    }
    return true;
}

}  // namespace engine
