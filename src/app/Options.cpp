// Command-line options with CLI11, and the defaults taken from the environment. Values are taken
// as text and read here, so every message says plainly what was expected and what came instead.
#include "app/Options.h"

#include "engine/headless/Scenario.h"

// CLI11's string splitting trips g++'s null-dereference analysis once inlined; not our code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>

namespace app {

namespace {

// What each option wants, as the messages say it.
const std::map<std::string, std::string, std::less<>> kExpected = {
    {"--scenario", "a scenario file"},
    {"--log-level", "info, warning or error"},
    {"--trace", "a file to write the trace to, or - for standard output"},
    {"--fps", "a whole number of frames per second from 1 to 1000"},
    {"--seconds", "a number of seconds, 0 or more"},
    {"--data-dir", "a folder"},
    {"--device-memory-mb", "a whole number of megabytes from 1 to 1048576"},
    {"--seed", "a whole number from 0 to 4294967295"},
    {"--scene", "a scene index, a whole number from 0 to 9999"},
    {"--assets", "a folder"},
    {"--screenshot-at", "a frame number from 1 to " + std::to_string(engine::kMaxScenarioFrame) +
                            " and a PNG file, like --screenshot-at 30 shot.png"},
    {"--window", "a size in pixels like 540x960, each side 2 to 5 digits"},
    {"--remote-config-url", "an http:// or https:// URL"},
    {"--export-analytics", "a file to write the record to, or - for standard output"},
    {"--record", "a file to write the session's recording to"},
};

// Gives bad-value messages one form: `--fps 0` yields `--fps: expected a whole number of frames
// per second from 1 to 1000, got "0"`. `got` goes in as it comes, since some callers pass plain
// words such as `nothing`; typed text is put through inQuotes first.
std::string expectation(const std::string& option, const std::string& got) {
    auto it = kExpected.find(option);
    const std::string want = it == kExpected.end() ? "a value" : it->second;
    return option + ": expected " + want + ", got " + got;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// A whole number in [lo, hi] written in plain decimal digits (a leading minus allowed).
std::optional<long long> wholeNumber(const std::string& text, long long lo, long long hi) {
    // Nineteen characters is the length of the largest long long, 9223372036854775807, so longer
    // text is refused unread, even if it is only leading zeros. The loop then shuts out the spaces
    // and plus sign that strtoll would accept.
    if (text.empty() || text.size() > 19) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1))
            return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number. Nineteen digits can still overflow: 9999999999999999999 passes the
    // loop and is caught below.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < lo || v > hi) return std::nullopt;
    return v;
}

// A finite decimal number of seconds, 0 or more ("2", "0.5", "1e1").
std::optional<double> seconds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // `end` shows whether the whole text was used: `2s` stops at the s and is refused. `1e999` is
    // out of range. The character check is needed as well, because strtod itself accepts `0x10`
    // and leading spaces.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || v < 0 ||
        text.find_first_not_of("0123456789.eE+-") != text.npos)  // no hex, "inf" or "nan"
        return std::nullopt;
    return v;
}

// "540x960": two whole numbers of 2 to 5 digits.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first x, so `540x960x2` leaves `960x2` as the height, which fails on its x.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view digits, int& out) {
        if (digits.size() < 2 || digits.size() > 5) return false;
        for (char ch : digits)
            if (ch < '0' || ch > '9') return false;
        // At most five digits get here, so stoi can neither throw nor overflow.
        out = std::stoi(std::string(digits));
        return true;
    };
    const std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

// The option values as typed; read into Options by applyValues.
struct Raw {
    std::string fps, seconds, deviceMemoryMB, seed, scene, window, logLevel;
    bool verbose = false;
    // The frame and the file of --screenshot-at, in that order; empty when the option was not
    // given, which is what applyValues tests.
    std::vector<std::string> shot;
};

std::string here(const std::optional<std::filesystem::path>& p) {
    return p ? p->string() : "none: no $XDG_DATA_HOME or $HOME, so settings stay in memory";
}

// CLI11 keeps references to the variables named here and fills them during parse, so `o` and `raw`
// have to outlive that call. An option read through `raw` has no effect until applyValues has a
// step for it.
void addOptions(CLI::App& cli, Options& o, Raw& raw) {
    // The help text is built from untouched options, so it shows the folders and memory a run
    // would get with nothing typed. It is put together at every start, not only for --help, so the
    // three lookups it calls have to stay cheap and must not throw.
    const Options defaults;
    cli.add_flag("--headless", o.headless, "No window and no sound device; frames run as fast as possible");
    cli.add_option("--scenario", o.scenario, "Replay this scenario of input and checks (with --headless)")
        ->type_name("FILE");
    cli.add_option("--trace", o.trace,
                   "Write what happens (JSON lines: sounds, scenes, settings, log) to FILE; - for standard "
                   "output")
        ->type_name("FILE");
    cli.add_option("--frame-times", o.frameTimes,
                   "In a window, write each frame's clock time, its work in ms and whether it was drawn to "
                   "FILE when the run ends (for the benchmarks)")
        ->type_name("FILE");
    cli.add_option("--fps", raw.fps,
                   "Frames per second, 1 to 1000: the fixed frame time headless, the most a window draws "
                   "(default 60)")
        ->type_name("N");
    cli.add_option("--seconds", raw.seconds,
                   "Stop after S seconds, 0 or more (default: when the scenario ends, or Esc in a window)")
        ->type_name("S");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder of the settings store (default: $XDG_DATA_HOME/smoulder, else "
                   "~/.local/share/smoulder; here " +
                       here(dataDir(defaults)) + ")")
        ->type_name("DIR");
    cli.add_option("--device-memory-mb", raw.deviceMemoryMB,
                   "System memory the app reads, in MB (default: this machine's, " +
                       std::to_string(deviceMemoryMB(defaults)) + ")")
        ->type_name("N");
    cli.add_flag("--offline", o.offline, "Network reachability reports no network from the start");
    cli.add_option("--seed", raw.seed, "Seed of every random choice of the run (default 1)")->type_name("N");
    cli.add_option("--scene", raw.scene, "Start with scene N instead of scene 0")->type_name("N");
    cli.add_option(
           "--assets", o.assets,
           "Assets folder (default: $SMOULDER_ASSETS, else ../share/smoulder beside the program, else the "
           "source tree's; here " +
               assetsRoot(defaults).string() + ")")
        ->type_name("DIR");
    cli.add_option("--screenshot-at", raw.shot, "Write a PNG of frame FRAME (from 1) to FILE")
        ->expected(2)
        ->option_text("FRAME FILE");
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
    cli.add_option("--record", o.record,
                   "Write this window session to FILE as a scenario that replays it headless "
                   "(--headless --scenario FILE)")
        ->type_name("FILE");
    cli.add_option("--window", raw.window,
                   "Window size in pixels, also the screen size headless (default 540x960)")
        ->type_name("WxH");
    cli.add_option("--log-level", raw.logLevel,
                   "The least level of log line shown on standard error: info, warning or error (default: "
                   "warning in a window, info headless; a trace keeps every line)")
        ->type_name("LEVEL");
    cli.add_flag("-v,--verbose", raw.verbose, "Show every log line on standard error (--log-level info)");
    cli.footer(
        "Keys and buttons in a window:\n"
        "  left mouse button or a finger     touch: press, hold, drag\n"
        "  S or space                        shake (where there is no motion sensor)\n"
        "  right button held and flicked     shake (where there is no motion sensor)\n"
        "  Esc (a phone's back key)          back one level; at the main menu, quit\n"
        "  the window's close button         quit\n"
        "A game controller with a motion sensor, or a Linux phone's accelerometer, shakes for real.");
}

std::optional<std::string> applyValues(const CLI::App& cli, Options& o, const Raw& raw) {
    if (cli.count("--fps")) {
        auto v = wholeNumber(raw.fps, 1, 1000);
        if (!v) return expectation("--fps", inQuotes(raw.fps));
        o.fps = static_cast<int>(*v);
    }
    if (cli.count("--seconds")) {
        auto v = seconds(raw.seconds);
        if (!v) return expectation("--seconds", inQuotes(raw.seconds));
        o.seconds = *v;
    }
    if (cli.count("--device-memory-mb")) {
        auto v = wholeNumber(raw.deviceMemoryMB, 1, 1 << 20);
        if (!v) return expectation("--device-memory-mb", inQuotes(raw.deviceMemoryMB));
        o.deviceMemoryMB = static_cast<int>(*v);
    }
    if (cli.count("--seed")) {
        // The upper bound is the largest uint32_t, so the cast below loses nothing.
        auto v = wholeNumber(raw.seed, 0, 4294967295LL);
        if (!v) return expectation("--seed", inQuotes(raw.seed));
        o.seed = static_cast<uint32_t>(*v);
    }
    if (cli.count("--scene")) {
        auto v = wholeNumber(raw.scene, 0, 9999);
        if (!v) return expectation("--scene", inQuotes(raw.scene));
        o.scene = static_cast<int>(*v);
    }
    if (!raw.shot.empty()) {
        auto frame = wholeNumber(raw.shot[0], 1, engine::kMaxScenarioFrame);
        if (!frame) return expectation("--screenshot-at", "the frame " + inQuotes(raw.shot[0]));
        o.screenshotFrame = *frame;
        o.screenshotFile = raw.shot[1];
    }
    if (cli.count("--log-level")) {
        static const std::map<std::string, engine::LogLevel, std::less<>> levels = {
            {"info", engine::LogLevel::Info},
            {"warning", engine::LogLevel::Warning},
            {"error", engine::LogLevel::Error}};
        auto it = levels.find(raw.logLevel);
        if (it == levels.end()) return expectation("--log-level", inQuotes(raw.logLevel));
        o.logLevel = it->second;
    }
    // Comes after --log-level, so -v wins in whichever order they were typed: `-v --log-level
    // error` still shows info lines.
    if (raw.verbose) o.logLevel = engine::LogLevel::Info;
    if (cli.count("--window") && !parseWindowSize(raw.window, o.width, o.height))
        return expectation("--window", inQuotes(raw.window));
    if (!o.scenario.empty() && !o.headless) return "--scenario runs only with --headless";
    if (!o.record.empty() && o.headless)
        return "--record records a window session; a headless run replays one with --scenario";
    if (o.remoteConfigUrl && o.remoteConfigUrl->rfind("http://", 0) != 0 &&
        o.remoteConfigUrl->rfind("https://", 0) != 0)
        return expectation("--remote-config-url", inQuotes(*o.remoteConfigUrl));
    return std::nullopt;
}

// CLI11's own messages name its internals ("1 required N missing"); say it our way.
std::string plainMessage(const CLI::ParseError& e) {
    const std::string what = e.what();
    // For this error CLI11 puts the option's name before the first colon, and that name is the key
    // into kExpected. A name not found there falls through to the library's own text.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        const std::string option = what.substr(0, what.find(':'));
        if (kExpected.count(option))
            return expectation(option, option == "--screenshot-at" ? "only one value" : "nothing");
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // What follows the first `: ` is the list of words CLI11 could not place. Without that
        // mark the whole sentence is shown.
        const size_t colon = what.find(": ");
        return "unknown option or argument: " + (colon == what.npos ? what : what.substr(colon + 2));
    }
    return what;
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
    CLI::App cli("Smoulder: smoking, vaping and gadget simulators", "smoulder");
    Raw raw;
    addOptions(cli, out, raw);
    std::optional<std::string> problem;
    try {
        cli.parse(argc, argv);
        problem = applyValues(cli, out, raw);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a kind of ParseError, so this handler has to stand first, or
        // --help would end as a usage error with status 2. cli.exit prints the help and returns 0.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        problem = plainMessage(e);
    }
    if (problem) {
        std::cerr << "smoulder: " << *problem << "\nRun with --help for more information.\n";
        return 2;
    }
    return std::nullopt;
}

// Goes from the most explicit choice to the least: --assets, the environment, the installed copy,
// then the folder compiled in. The first two are taken without a look at the disk, so a wrong one
// shows only when something is read from it. An empty variable counts as unset.
std::filesystem::path assetsRoot(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    if (const char* env = std::getenv("SMOULDER_ASSETS"); env && *env) return env;
    // An installed copy (PREFIX/bin/smoulder) keeps its assets in PREFIX/share/smoulder, wherever
    // PREFIX is and whatever the working folder; a build tree has none there and uses the sources'.
    std::error_code ec;
    // The link names the running program: /opt/s/bin/smoulder gives /opt/s after two parent steps,
    // and so /opt/s/share/smoulder. Both disk calls report through `ec` instead of throwing, so
    // without /proc the build's folder is used. Asking for `scenes` inside keeps an unrelated
    // smoulder folder from being taken.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = self.parent_path().parent_path() / "share" / "smoulder";
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed;
    }
    return SMOULDER_ASSETS_DIR;
}

// Only names the folder; nothing is created or checked here. Empty variables count as unset, since
// an empty HOME would give `.local/share/smoulder` relative to the working folder.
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
            // `MemTotal:` is nine characters long; the extraction skips the padding after it and
            // stops before the unit. The figure is in kB, so 8192000 becomes 8000 MB. A missing
            // file or line, or a figure that does not read, ends in the fallback.
            std::istringstream fields(line.substr(9));
            long long kb = 0;
            if (fields >> kb && kb > 0) return static_cast<int>(kb / 1024);
        }
    return 4096;  // a common phone's, when the machine does not say
}

}  // namespace app
