/*
 * Sends each line to standard error, if that is on and the level is high enough, and then to the
 * sinks in the order they were added, whatever the level.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

Log::Log() = default;

void Log::write(LogLevel level, const std::string& text) {
    if (stderr_ && level >= stderrLevel_) std::fprintf(stderr, "[%s] %s\n", toString(level), text.c_str());
    // Copy first: a sink may add or remove sinks.
    auto sinks = sinks_;
    // Walking the copy means a sink removed during this line still receives it.
    for (auto& e : sinks) e.sink(level, text);
}

int Log::addSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine
