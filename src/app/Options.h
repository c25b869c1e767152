// The app's command line.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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
