// The engine log: info, warning and error lines. Each line goes to every sink: standard error
// by default, and the trace in headless runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* toString(LogLevel level);  // "info", "warning", "error"

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    Log();
    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);

    int addSink(Sink sink);  // returns an id for removeSink
    void removeSink(int id);
    void setStderr(bool on) { stderr_ = on; }
    // The least level standard error shows (the sinks get every line).
    void setStderrLevel(LogLevel least) { stderrLevel_ = least; }

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
    bool stderr_ = true;
    LogLevel stderrLevel_ = LogLevel::Info;
};

}  // namespace engine
