// The app binary as a newcomer meets it: plain usage messages and help, a window run with no
// display, and the trace of a window session.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the app binary through a shell and checks its exit status, standard output and standard
// error. The fixture's run builds the command, collects both streams and hands them back in an
// AppRun. The usage and help tests look for phrases in those strings, while the window session
// tests also read the JSON-lines trace the app left in the fixture's folder. Data, caches, traces
// and the captured errors all go under that one folder, which is made before each test and removed
// after it.
struct AppRun {
    int status = -1;
    std::string out, err;
};

class AppCommandLine : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("smoulder-cli-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // `env` prefixes the command (variables to set, or `env -u NAME` to unset).
    AppRun run(const std::string& env, const std::string& args) {
        const fs::path err = dir / "stderr";
        // The shell splits this text at spaces, so "--screenshot-at 0 x.png" arrives as three
        // arguments, and whatever stands in env must come before the program it applies to. A run
        // that hangs is ended by timeout after 30 seconds with status 124, which no test here
        // accepts.
        const std::string cmd = env + " timeout 30 " + SMOULDER_APP_BINARY + " --data-dir " +
                                (dir / "data").string() + " " + args + " 2>" + err.string();
        AppRun r;
        // popen gives back one stream only, which is why standard error takes the way round
        // through a file.
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        // pclose waits for the command to end, so the error file is complete when it is opened
        // below. Reading it earlier could miss the last lines.
        const int raw = ::pclose(p);
        // pclose returns a wait status, from which the exit code has to be unpacked. A command
        // that did not exit normally gives -1, which matches neither the 0 nor the 2 the tests
        // expect.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }
};

TEST_F(AppCommandLine, UsageErrorsSayWhatWasExpectedAndWhatCame) {
    // Each pair holds the arguments and the text that must follow "smoulder: " in the errors. The
    // text may stop early, as for --device-memory-mb, because the test searches for it instead of
    // comparing the whole output.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--fps abc", "--fps: expected a whole number of frames per second from 1 to 1000, got \"abc\""},
        {"--fps 1001", "--fps: expected a whole number of frames per second from 1 to 1000, got \"1001\""},
        {"--seconds -1", "--seconds: expected a number of seconds, 0 or more, got \"-1\""},
        {"--seconds nan", "--seconds: expected a number of seconds, 0 or more, got \"nan\""},
        {"--scene 1.5", "--scene: expected a scene index, a whole number from 0 to 9999, got \"1.5\""},
        {"--seed -3", "--seed: expected a whole number from 0 to 4294967295, got \"-3\""},
        {"--device-memory-mb 0", "--device-memory-mb: expected a whole number of megabytes from 1"},
        {"--screenshot-at 0 x.png",
         "--screenshot-at: expected a frame number from 1 to 1000000000000000 and a PNG file"},
        {"--screenshot-at 5",
         "--screenshot-at: expected a frame number from 1 to 1000000000000000 and a PNG file"},
        {"--fps", "--fps: expected a whole number of frames per second from 1 to 1000, got nothing"},
        {"--window 12by34", "--window: expected a size in pixels like 540x960"},
        {"--frobnicate", "unknown option or argument: --frobnicate"},
        {"--log-level loud", "--log-level: expected info, warning or error, got \"loud\""},
    };
    for (const auto& [args, message] : cases) {
        const AppRun r = run("", "--headless " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("smoulder: " + message), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(r.err.find("not in range"), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 300u) << r.err;  // no 300-digit bounds
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST_F(AppCommandLine, HelpShowsPlainOptionsAndTheRealDefaults) {
    // The run also passes --data-dir, yet the help must show the default folder, not the one
    // given. With XDG_DATA_HOME unset and HOME set to the test folder, that default is
    // .local/share/smoulder below it.
    const AppRun r = run("env -u XDG_DATA_HOME HOME=" + dir.string(), "--help");
    EXPECT_EQ(r.status, 0);
    for (const char* artefact : {" x 2", ":NONNEGATIVE", ":POSITIVE", "=60", "=540x960"})
        EXPECT_EQ(r.out.find(artefact), std::string::npos) << artefact << "\n" << r.out;
    EXPECT_NE(r.out.find("--screenshot-at FRAME FILE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find((dir / ".local" / "share" / "smoulder").string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(default 60)"), std::string::npos) << r.out;
    // every key a window takes
    for (const char* key : {"S or space", "right button held", "Esc", "left mouse button"})
        EXPECT_NE(r.out.find(key), std::string::npos) << key << "\n" << r.out;
}

// With no display SDL would fall back to a driver that shows nothing, and the app would run
// unseen and unpaced; it stops at once and says how to run instead.
TEST_F(AppCommandLine, WindowRunWithoutADisplayExitsTwoNamingTheFix) {
    // SDL_VIDEODRIVER is cleared along with the display variables, since a value inherited from
    // the caller, such as dummy, would let the window session start after all.
    const AppRun r =
        run("env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
            "--seconds 20");
    EXPECT_EQ(r.status, 2) << r.err;
    for (const char* fix : {"--headless", "DISPLAY", "WAYLAND_DISPLAY"})
        EXPECT_NE(r.err.find(fix), std::string::npos) << fix << "\n" << r.err;
}

TEST_F(AppCommandLine, WindowSessionWritesItsTrace) {
    const fs::path trace = dir / "window.jsonl";
    // The dummy drivers stand in for a screen and a sound device, and the software renderer needs
    // no graphics card, so a whole window session can run on a bare machine.
    const AppRun r =
        run("SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=" +
                (dir / "cache").string(),
            "--seconds 0.5 --trace " + trace.string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(trace);
    std::vector<std::string> kinds;
    // Each line must be a JSON object of its own: parse throws on a line cut short and at throws
    // when "kind" is absent, and either one fails the test.
    for (std::string line; std::getline(in, line);) kinds.push_back(Json::parse(line).at("kind"));
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "scene"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "log"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "settings"), kinds.end());
}

// A window run keeps standard error for what goes wrong; -v (or --log-level info) shows the log's
// own lines too, and the trace has them either way.
TEST_F(AppCommandLine, AWindowRunIsQuietUnlessAskedAndItsTraceKeepsEveryLine) {
    for (const char* verbose : {"", "-v", "--log-level info"}) {
        SCOPED_TRACE(verbose);
        const fs::path trace = dir / "quiet.jsonl";
        const AppRun r =
            run("SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=" +
                    (dir / "cache").string(),
                std::string("--seconds 0.5 --trace ") + trace.string() + " " + verbose);
        ASSERT_EQ(r.status, 0) << r.err;
        // The first character is zero only for the empty string, so one check serves both ways: ""
        // must show no [info] line, "-v" must show one.
        EXPECT_EQ(r.err.find("[info]") != std::string::npos, *verbose != 0) << r.err;
        std::ifstream in(trace);
        bool infoTraced = false;
        for (std::string line; std::getline(in, line);) {
            const Json e = Json::parse(line);
            // The level is looked up only once the kind is known to be log, so entries of other
            // kinds may do without that field.
            infoTraced = infoTraced || (e.at("kind") == "log" && e.at("level") == "info");
        }
        EXPECT_TRUE(infoTraced);
    }
}

}  // namespace
