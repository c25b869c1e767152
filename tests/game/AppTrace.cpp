/*
 * Runs the app binary through the shell over a scenario file and parses its trace file, one JSON
 * value a line, into events for tests to filter by kind. The scenario and the trace sit in the
 * caller's folder, so runs that share one must not overlap. A ScratchDir that supplies the folder
 * has to outlive those runs.
 */
#include "AppTrace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace gametest {

namespace fs = std::filesystem;

std::vector<nlohmann::json> AppTrace::ofKind(const std::string& kind) const {
    std::vector<nlohmann::json> found;
    for (const auto& e : events)
        if (e["kind"] == kind) found.push_back(e);
    return found;
}

ScratchDir::ScratchDir(const std::string& name)
    : path(fs::temp_directory_path() / ("smoulder-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

AppTrace runApp(const fs::path& dir, const std::string& scenario, const fs::path& dataDir,
                const std::string& options) {
    const fs::path scn = dir / "run.scn";
    const fs::path trace = dir / "trace.jsonl";
    std::ofstream(scn) << scenario;
    // A trace left by an earlier run in the same folder would otherwise pass for this run's events
    // if the app died before writing its own.
    fs::remove(trace);
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " +
                            std::string(SMOULDER_APP_BINARY) + " --headless --scenario " + scn.string() +
                            " --data-dir " + dataDir.string() + " --trace " + trace.string() + " " + options +
                            " 2>/dev/null";
    AppTrace run;
    const int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) run.events.push_back(nlohmann::json::parse(line));
    return run;
}

}  // namespace gametest
