// AppTrace: runs the real app binary headless over a scenario and reads back its trace, for
// checks that only the trace can show (sound commands, settings writes).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gametest {

struct AppTrace {
    int status = -1;                     // the app's exit status
    std::vector<nlohmann::json> events;  // the trace, one event a line

    // The events of one kind, in trace order.
    std::vector<nlohmann::json> ofKind(const std::string& kind) const;
};

// A fresh scratch folder for one test, removed when the object goes.
struct ScratchDir {
    std::filesystem::path path;
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
};

// Writes `scenario` into `dir` and runs the app over it with the settings store in `dataDir`.
AppTrace runApp(const std::filesystem::path& dir, const std::string& scenario,
                const std::filesystem::path& dataDir, const std::string& options = "");

}  // namespace gametest
