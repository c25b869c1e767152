// Command-line options with CLI11, and the defaults taken from the environment.
#include "app/Options.h"

#include "engine/headless/Scenario.h"

// CLI11's string splitting trips g++'s null-dereference analysis once inlined; not our code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

namespace app {

namespace {

// "540x960": two whole numbers of 2 to 5 digits.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view digits, int& out) {
        if (digits.size() < 2 || digits.size() > 5) return false;
        for (char ch : digits)
            if (ch < '0' || ch > '9') return false;
        out = std::stoi(std::string(digits));
        return true;
    };
    const std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

void addOptions(CLI::App& cli, Options& o, std::vector<std::string>& shot, std::string& window) {
    cli.add_flag("--headless", o.headless, "No window and no audio device; frames run as fast as possible");
    cli.add_option("--scenario", o.scenario, "Scenario file of input and steering lines (headless)")
        ->type_name("FILE");
    cli.add_option("--trace", o.trace, "Write the trace (JSON lines) to FILE; - for standard output")
        ->type_name("FILE");
    cli.add_option("--fps", o.fps, "Frames per second of the fixed frame time (headless)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000).description(""))
        ->capture_default_str();
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of unscaled time")
        ->type_name("S")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", o.dataDir, "Folder of the settings store (default: $XDG_DATA_HOME/smoulder)")
        ->type_name("DIR");
    cli.add_option("--device-memory-mb", o.deviceMemoryMB,
                   "System memory the app reads, in MB (default: the machine's)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--offline", o.offline, "Network reachability reports no network from the start");
    cli.add_option("--seed", o.seed, "Seed of every random choice of the run")
        ->type_name("N")
        ->capture_default_str();
    cli.add_option("--scene", o.scene, "Start with this scene instead of scene 0")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    cli.add_option("--assets", o.assets, "Assets folder (default: $SMOULDER_ASSETS, else the source tree's)")
        ->type_name("DIR");
    cli.add_option("--screenshot-at", shot, "Write a PNG of frame FRAME to FILE")
        ->expected(2)
        ->type_name("FRAME FILE");
    cli.add_option("--remote-config-url", o.remoteConfigUrl,
                   "Fetch remote configuration over HTTP from URL (default: the bundled service settings in "
                   "a window, the built-in server headless)")
        ->type_name("URL");
    cli.add_option("--export-analytics", o.exportAnalytics,
                   "Write the local analytics and attribution record to FILE (JSON lines; - for standard "
                   "output) and exit")
        ->type_name("FILE");
    cli.add_flag("--clear-analytics", o.clearAnalytics,
                 "Empty the local analytics and attribution record and exit");
    cli.add_option("--window", window, "Window (and headless screen) size in pixels")
        ->type_name("WxH")
        ->capture_default_str();
}

std::optional<std::string> applyPairs(Options& o, const std::vector<std::string>& shot,
                                      const std::string& window) {
    if (!shot.empty()) {
        char* end = nullptr;
        errno = 0;
        long long frame = std::strtoll(shot[0].c_str(), &end, 10);
        if (shot[0].empty() || *end != '\0' || frame < 1 || errno == ERANGE ||
            frame > engine::kMaxScenarioFrame)
            return "--screenshot-at: FRAME must be a frame number from 1 to " +
                   std::to_string(engine::kMaxScenarioFrame) + ", got " + shot[0];
        o.screenshotFrame = frame;
        o.screenshotFile = shot[1];
    }
    if (!parseWindowSize(window, o.width, o.height))
        return "--window: expected WxH like 540x960, got " + window;
    if (!o.scenario.empty() && !o.headless) return "--scenario runs only with --headless";
    if (o.remoteConfigUrl && o.remoteConfigUrl->rfind("http://", 0) != 0 &&
        o.remoteConfigUrl->rfind("https://", 0) != 0)
        return "--remote-config-url: expected an http:// or https:// URL, got " + *o.remoteConfigUrl;
    return std::nullopt;
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
    CLI::App cli("Smoulder: smoking, vaping and gadget simulators", "smoulder");
    std::vector<std::string> shot;
    std::string window = "540x960";
    addOptions(cli, out, shot, window);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = cli.exit(e);
        return status == 0 ? 0 : 2;
    }
    if (auto problem = applyPairs(out, shot, window)) {
        std::cerr << *problem << "\nRun with --help for more information.\n";
        return 2;
    }
    return std::nullopt;
}

std::filesystem::path assetsRoot(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    if (const char* env = std::getenv("SMOULDER_ASSETS"); env && *env) return env;
    return SMOULDER_ASSETS_DIR;
}

std::optional<std::filesystem::path> dataDir(const Options& o) {
    if (!o.dataDir.empty()) return std::filesystem::path(o.dataDir);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "smoulder";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "smoulder";
    return std::nullopt;
}

int deviceMemoryMB(const Options& o) {
    if (o.deviceMemoryMB) return *o.deviceMemoryMB;
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("MemTotal:", 0) == 0) {
            std::istringstream fields(line.substr(9));
            long long kb = 0;
            if (fields >> kb && kb > 0) return static_cast<int>(kb / 1024);
        }
    return 4096;  // a common phone's, when the machine does not say
}

}  // namespace app
