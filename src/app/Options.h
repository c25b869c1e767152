// The app's command line.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}
#include "engine/core/Log.h"

namespace app {

struct Options {
    bool headless = false;
    std::string scenario;
    std::string trace;
    std::string frameTimes;  // window runs: each frame's clock time and work, for the benches
    int fps = 60;
    std::optional<double> seconds;
    std::string dataDir;
    std::optional<int> deviceMemoryMB;
    bool offline = false;
    uint32_t seed = 1;
    int scene = 0;
    std::string assets;
    std::optional<int64_t> screenshotFrame;
    std::string screenshotFile;
    int width = 540, height = 960;
    std::optional<std::string> remoteConfigUrl;  // fetch remote configuration over HTTP from here
    std::string exportAnalytics;                 // write the local analytics record here and exit
    bool clearAnalytics = false;                 // empty the local analytics record and exit
    std::string record;                          // write the window session here as a scenario
    // A replay of a recording: the settings start empty, in memory (unless --data-dir), but for
    // the integers its `start setting` lines store before anything else reads them.
    bool memorySettings = false;
    std::vector<std::pair<std::string, int>> startSettings;
    // The ad networks' stand-ins pay each impression by themselves, as in a window.
    bool impressionsPaid = false;
    // Not an option: a test's scripted window session pushes its events here, ahead of each
    // pass over the window's events, with the number of the frame about to run.
    std::function<void(engine::Engine&, int64_t frame)> windowScript;
    // The least log level standard error shows; unset: warnings in a window, everything headless.
    std::optional<engine::LogLevel> logLevel;
    // Made first thing in main(): the start the window's first-frame time is measured from.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Parses argv; returns the exit status to leave with (0 after --help, 2 for a usage error)
// when the app should not run.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

// Where things live when the command line does not say.
std::filesystem::path assetsRoot(const Options& o);
std::optional<std::filesystem::path> dataDir(const Options& o);
int deviceMemoryMB(const Options& o);

}  // namespace app
