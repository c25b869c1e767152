// The trace of a headless run: JSON lines, one event each, with "frame", "time" (unscaled
// seconds since start) and "kind" first, in the order things happened. The format is a
// contract read by tools outside the project; add kinds and fields, never rename them.
#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

class SettingsStore;

class Trace {
public:
    using Fields = nlohmann::ordered_json;

    Trace() = default;  // writes nothing
    // "-" writes to standard output; throws Error when the file cannot be written.
    explicit Trace(const std::string& path);

    // Frame and time come from this engine (0 and 0 before it is set).
    void setEngine(const Engine* engine) { engine_ = engine; }
    bool enabled() const { return out_ != nullptr; }
    // Set once a line could not be written (a full disk, a file-size limit): the message, which
    // has been printed on standard error; the trace then writes nothing more.
    const std::string& failure() const { return failure_; }
    void write(const std::string& kind, const Fields& fields = Fields::object());

    // Hands every event, as its line, to `fn` as well (also when this trace writes nothing); the
    // number given back removes it.
    int addObserver(std::function<void(const Fields& line)> fn);
    void removeObserver(int id) { observers_.erase(id); }

    void log(LogLevel level, const std::string& text);
    void scene(int index);
    // Reports every write of `store` (the `settings` events).
    void watch(SettingsStore& store);

private:
    void writeFailed(int why);

    std::string path_;
    std::string failure_;
    const Engine* engine_ = nullptr;
    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_ = nullptr;
    std::map<int, std::function<void(const Fields&)>> observers_;
    int nextObserver_ = 1;
};

// Writes a `scene` event after every scene load.
class TraceSceneSystem : public EngineSystem {
public:
    explicit TraceSceneSystem(Trace& trace) : trace_(trace) {}
    void sceneLoaded(Engine&, int index) override { trace_.scene(index); }

private:
    Trace& trace_;
};

}  // namespace engine
