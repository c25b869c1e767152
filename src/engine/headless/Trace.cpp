// Writing trace events.
#include "engine/headless/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

#include "engine/core/Errors.h"
#include "engine/store/SettingsStore.h"

namespace engine {

Trace::Trace(const std::string& path) : path_(path == "-" ? "standard output" : path) {
    if (path == "-") {
        out_ = &std::cout;
        return;
    }
    file_ = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file_) throw Error("cannot write the trace to " + path + ": check that its folder exists");
    out_ = file_.get();
}

int Trace::addObserver(std::function<void(const Fields& line)> fn) {
    observers_[nextObserver_] = std::move(fn);
    return nextObserver_++;
}

void Trace::write(const std::string& kind, const Fields& fields) {
    if (!out_ && observers_.empty()) return;
    Fields line = Fields::object();
    line["frame"] = engine_ ? engine_->time().frameCount : 0;
    // Microseconds are plenty, and spare readers the float noise of summed frame times.
    double time = engine_ ? engine_->time().unscaledTime : 0.0;
    line["time"] = std::round(time * 1e6) / 1e6;
    line["kind"] = kind;
    for (auto& [key, value] : fields.items()) line[key] = value;
    for (auto& [id, fn] : observers_) fn(line);
    if (!out_) return;
    // Flushed line by line: a run that dies still leaves what happened up to then.
    errno = 0;
    *out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    if (!*out_) writeFailed(errno);
}

// A trace that lost lines is no record of the run: say so once, write nothing more (a later
// line that fits would hide the gap), and let the run's status show it.
void Trace::writeFailed(int why) {
    failure_ = path_ + ": cannot write the trace (" + std::strerror(why ? why : EIO) +
               "); it ends before the run did";
    std::cerr << "smoulder: " << failure_ << std::endl;
    out_ = nullptr;
    file_.reset();
}

void Trace::log(LogLevel level, const std::string& text) {
    write("log", {{"level", toString(level)}, {"text", text}});
}

void Trace::scene(int index) {
    write("scene", {{"index", index}});
}

void Trace::watch(SettingsStore& store) {
    // The observer holds `this`, so the trace must stay in place while the store can still report.
    store.setObserver([this](const std::string& op, const std::string& key, const std::string& value,
                             bool isString, bool stored) {
        // A value not marked as a string must be integer text, since std::stoll throws on anything
        // else.
        Fields f = {{"op", op}, {"key", key}};
        if (op == "delete_all")
            f["value"] = nullptr;
        else if (isString)
            f["value"] = value;
        else
            f["value"] = std::stoll(value);
        f["ok"] = stored;
        write("settings", f);
    });
}

}  // namespace engine
