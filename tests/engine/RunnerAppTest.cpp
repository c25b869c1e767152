// The app's headless runner end to end: scenarios over a fixture scene, run through the app
// binary, checked by exit status, standard output and the trace.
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

// Runs the app binary as a child process and judges it from outside, by its exit status, standard
// output, standard error and JSON trace. run() builds the command, waits for its end and gathers
// these in an AppRun; ofKind() then picks out the trace entries a test cares about. In these tests
// status 0 means success, 1 a run in which something failed, and 2 bad input or usage. The
// fixture's folder is made before each test and removed after it, and runs within one test reuse
// the same trace and stderr files.
const fs::path kData = SMOULDER_TEST_DATA_DIR;

struct AppRun {
    int status = -1;
    std::string out, err;
    std::vector<Json> trace;
    std::vector<std::string> keyOrder;  // the first key of each trace line
};

class RunnerApp : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    fs::path dir = fs::temp_directory_path() / ("smoulder-runner-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // With `traceToStdout` the trace is read from standard output, which must hold nothing else.
    AppRun run(const std::string& args, const fs::path& assets = kData / "runner-assets",
               bool traceToStdout = false, bool headless = true) {
        fs::path trace = dir / "trace.jsonl";
        // The variables choose SDL's dummy video and audio and its software renderer, so a run
        // without --headless needs no display or sound device either. The shell splits args, so
        // one string can carry several options.
        std::string cmd = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " +
                          std::string(SMOULDER_APP_BINARY) + (headless ? " --headless" : "") + " --assets " +
                          assets.string() + " --data-dir " + (dir / "data").string() + " --trace " +
                          (traceToStdout ? std::string("-") : trace.string()) + " " + args + " 2>" +
                          (dir / "stderr").string();
        AppRun r;
        FILE* p = ::popen(cmd.c_str(), "r");
        // Standard output is drained to its end before pclose waits; an app blocked on a full pipe
        // would never exit.
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        // pclose waits for the command to end, so the stderr and trace files are read only after
        // that.
        int raw = ::pclose(p);
        // WEXITSTATUS has a meaning only after a normal exit; any other end becomes -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = stderrText();
        std::ifstream file(trace);
        std::istringstream piped(r.out);
        // The two streams have different types, so one is cast to their common base for the
        // conditional to compile.
        std::istream& in = traceToStdout ? static_cast<std::istream&>(piped) : file;
        // A trace file that was never made gives a stream that fails at once, so the trace is
        // simply empty. A line that is not JSON makes parse throw, which fails the test.
        for (std::string line; std::getline(in, line);) {
            r.trace.push_back(Json::parse(line));
            // Json keeps its keys sorted, which loses the order they were written in. The line is
            // parsed again as ordered_json, whose first key is the first one in the text; this
            // needs a line that is a non-empty object.
            r.keyOrder.push_back(nlohmann::ordered_json::parse(line).begin().key());
        }
        return r;
    }
    // Each run() overwrites the file, so this is the text of the latest run.
    std::string stderrText() {
        std::ifstream in(dir / "stderr");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// Keeps the order of the trace, so results can be checked by position. Each entry must have a
// "kind", since operator[] on a const Json does not allow for a missing key.
std::vector<Json> ofKind(const std::vector<Json>& trace, const std::string& kind) {
    std::vector<Json> out;
    for (const Json& e : trace)
        if (e["kind"] == kind) out.push_back(e);
    return out;
}

TEST_F(RunnerApp, ScenarioDrivesTheSceneAndTraceRecordsIt) {
    AppRun r = run("--scenario " + (kData / "runner" / "smoke.scn").string());
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_FALSE(r.trace.empty());
    for (const Json& e : r.trace)
        EXPECT_TRUE(e.contains("frame") && e.contains("time") && e.contains("kind")) << e;
    for (const std::string& first : r.keyOrder) EXPECT_EQ(first, "frame");
    // Frame 1 at 60 frames a second is 1/60 s, written with six decimals as 0.016667. The whole
    // object is compared, so an extra key would fail too.
    EXPECT_EQ(r.trace[0], Json::parse(R"({"frame":1,"time":0.016667,"kind":"scene","index":0})"));
    std::vector<Json> expects = ofKind(r.trace, "expect");
    // The count is asserted first: a scenario that stopped early cannot pass on the few entries it
    // wrote, and the indexing below stays in range.
    ASSERT_EQ(expects.size(), 7u);
    for (const Json& e : expects) EXPECT_TRUE(e["ok"].get<bool>()) << e;
    EXPECT_EQ(expects[1]["line"], 3);
    std::vector<Json> prints = ofKind(r.trace, "print");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["name"], "@Canvas/Play.active");
    EXPECT_EQ(prints[0]["value"], true);
    // The tap on frame 3 clicks the button, whose binding plays the speaker; the call stops it.
    std::vector<Json> sounds = ofKind(r.trace, "sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]["frame"], 3);
    EXPECT_EQ(sounds[0]["op"], "play");
    EXPECT_EQ(sounds[0]["source"], "Speaker");
    EXPECT_EQ(sounds[0]["clip"], "beep");
    EXPECT_EQ(sounds[1]["op"], "stop");
}

TEST_F(RunnerApp, FailedExpectationsExitOneAndNameTheirLines) {
    fs::path scn = kData / "runner" / "failing_expect.scn";
    AppRun r = run("--scenario " + scn.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(scn.string() + ":1: expected Image@Canvas/Bar.fillAmount == 0.5, got 0.25"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find(scn.string() + ":2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(scn.string() + ":3: expected log \"nobody wrote this\""), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    std::vector<Json> expects = ofKind(r.trace, "expect");
    ASSERT_EQ(expects.size(), 3u);
    EXPECT_FALSE(expects[0]["ok"].get<bool>());
    EXPECT_TRUE(expects[1]["ok"].get<bool>());
}

TEST_F(RunnerApp, EveryBadLineIsReportedBeforeAnythingRuns) {
    fs::path scn = kData / "runner" / "bad_lines.scn";
    AppRun r = run("--scenario " + scn.string());
    const std::string err = stderrText();
    EXPECT_EQ(r.status, 2);
    // The app may leave no trace at all or one without expectations; both show that no expectation
    // was carried out.
    EXPECT_TRUE(r.trace.empty() || ofKind(r.trace, "expect").empty());
    const std::vector<std::pair<int, std::string>> wanted = {
        {3, "bad time \"2x\""},
        {4, "unknown action \"jump\""},
        {5, "unknown component type Imag; did you mean Image?"},
        {6, "Image has no field \"fillAmont\"; did you mean \"fillAmount\"?"},
        {7, "time goes backwards"},
        {8, "unknown comparison \"=~\""},
        {9, "unknown service \"ads\": use "},
        {10, "expected `pointer down|move|up|cancel X Y`"},
        {11, "expected `set TARGET.FIELD VALUE`"},
        {12, "expect scene N: N is a scene index, a whole number from 0, got 1.5"},
        {13, "unknown line of `sdk torch` \"delay\": use fail, ok"},
        {14, "unexpected \"broken\": expected `sdk torch fail [\"MESSAGE\"]`"},
    };
    for (auto& [line, text] : wanted)
        EXPECT_NE(r.err.find(scn.string() + ":" + std::to_string(line) + ": " + text), std::string::npos)
            << "line " << line << " in:\n"
            << r.err;
    EXPECT_EQ(r.err.find(scn.string() + ":2:"), std::string::npos);
    EXPECT_EQ(r.out, "");
}

// With the trace on standard output, every failure still reaches the reader, on standard error,
// and standard output stays a clean stream of JSON lines.
TEST_F(RunnerApp, WithTheTraceOnStdoutFailuresGoToStderrOnly) {
    const fs::path scn = kData / "runner" / "failing_expect.scn";
    // A regular file stands where a folder is needed, so the write fails even for a user whom
    // permissions would not stop.
    const fs::path badShot = dir / "not-a-folder";
    std::ofstream(badShot) << "a file where the screenshot's folder should be";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--scenario " + scn.string(), scn.string() + ":1: expected Image@Canvas/Bar.fillAmount"},
        {"--scenario " + (kData / "runner" / "bad_lines.scn").string(), "bad_lines.scn:4: unknown action"},
        {"--seconds 1 --screenshot-at 2 " + (badShot / "shot.png").string(),
         "screenshot " + (badShot / "shot.png").string()},
    };
    for (const auto& [args, message] : cases) {
        AppRun r = run(args, kData / "runner-assets", true);
        // The cases end with different statuses, 1 for a failed expectation and 2 for bad lines,
        // so only success is ruled out.
        EXPECT_NE(r.status, 0) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << "\n" << r.err;
        std::istringstream out(r.out);
        for (std::string line; std::getline(out, line);)
            EXPECT_TRUE(Json::accept(line)) << args << ": not a trace line on stdout: " << line;
    }
}

// The trace's time is the frame's number over --fps at every rate, also where a frame is longer
// than the engine's cap on one frame's delta.
TEST_F(RunnerApp, TraceTimeIsTheFrameOverTheFrameRate) {
    const fs::path scn = dir / "times.scn";
    // One line is timed in frames and the other in seconds, so both ways of giving a time are
    // converted at each rate.
    std::ofstream(scn) << "at 3f print @Canvas.active\nat 4s print @Canvas.active\n";
    struct Case {
        int fps;
        int frames[2];
        double times[2];
    };
    // At 2 frames a second, frame 3 is at 3/2 = 1.5 s and 4 s is frame 8. At 60, frame 3 is at
    // 3/60 = 0.05 s and 4 s is frame 240.
    for (const Case& c :
         std::vector<Case>{{1, {3, 4}, {3.0, 4.0}}, {2, {3, 8}, {1.5, 4.0}}, {60, {3, 240}, {0.05, 4.0}}}) {
        AppRun r = run("--fps " + std::to_string(c.fps) + " --scenario " + scn.string());
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<Json> prints = ofKind(r.trace, "print");
        ASSERT_EQ(prints.size(), 2u) << c.fps;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(prints[i]["frame"], c.frames[i]) << c.fps;
            EXPECT_DOUBLE_EQ(prints[i]["time"].get<double>(), c.times[i]) << c.fps;
        }
    }
}

// A screenshot that cannot be written is a step_error like any line that cannot be carried out:
// with its line, the line as written and what went wrong.
TEST_F(RunnerApp, AScreenshotThatCannotBeWrittenIsAStepErrorOfItsLine) {
    const fs::path badShot = dir / "not-a-folder";
    std::ofstream(badShot) << "a file where the screenshot's folder should be";
    const std::string png = (badShot / "shot.png").string();
    const fs::path scn = dir / "shot.scn";
    std::ofstream(scn) << "# a picture of frame 2\nat 2f screenshot " << png << "\n";
    struct Case {
        std::string args;
        int line;
        std::string text, place;
    };
    const std::vector<Case> cases = {
        {"--scenario " + scn.string(), 2, "screenshot " + png, scn.string() + ":2: screenshot " + png},
        {"--seconds 1 --screenshot-at 2 " + png, 0, "--screenshot-at 2 " + png, "screenshot " + png},
    };
    for (const Case& c : cases) {
        AppRun r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.place + ": cannot write the PNG there"), std::string::npos) << r.err;
        std::vector<Json> errors = ofKind(r.trace, "step_error");
        ASSERT_EQ(errors.size(), 1u) << c.args;
        EXPECT_EQ(errors[0]["frame"], 2);
        EXPECT_EQ(errors[0]["line"], c.line);
        EXPECT_EQ(errors[0]["text"], c.text);
        EXPECT_EQ(errors[0]["message"], "cannot write the PNG there");
    }
}

// A --screenshot-at frame that the run never reaches fails the run instead of passing silently.
TEST_F(RunnerApp, AScreenshotFramePastTheEndOfTheRunIsAFailure) {
    const fs::path png = dir / "late.png";
    const fs::path scn = dir / "quit.scn";
    std::ofstream(scn) << "at 5f quit\n";
    // Both runs end before frame 10: 0.05 s at 60 frames a second is about 3 frames, and the
    // scenario quits at frame 5. That scenario has nothing else to fail, so its status 1 comes
    // from the missed screenshot.
    for (const std::string& args : {"--seconds 0.05 --screenshot-at 10 " + png.string(),
                                    "--scenario " + scn.string() + " --screenshot-at 10 " + png.string()}) {
        AppRun r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_FALSE(fs::exists(png));
        const std::string what = "--screenshot-at 10 " + png.string();
        // The match stops before the number, because the two runs end at different frames.
        EXPECT_NE(r.err.find(what + ": the run ended at frame "), std::string::npos) << r.err;
        std::vector<Json> errors = ofKind(r.trace, "step_error");
        ASSERT_EQ(errors.size(), 1u) << args;
        EXPECT_EQ(errors[0]["text"], what);
    }
}

TEST_F(RunnerApp, UnreadableScenarioFileSaysWhy) {
    // A missing file and a folder fail for different reasons, and the message has to pass on the
    // system's own wording for each.
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {dir / "missing.scn", "No such file or directory"},
        {dir, "Is a directory"},
    };
    for (const auto& [file, reason] : cases) {
        AppRun r = run("--scenario " + file.string());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(file.string() + ": cannot read the scenario file (" + reason + ")"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Lines whose numbers are out of range, whose quoting is bad or whose values nest without end
// are bad lines like any other: each named with its place, none ending the parse early.
TEST_F(RunnerApp, OutOfRangeNumbersAndRunawayValuesAreBadLines) {
    // A parser that calls itself for each bracket with no limit could run out of stack on this;
    // the reader has to stop at 100 levels.
    const std::string deep(60000, '[');
    // Several values sit at or past the edge of a number type. 400 nines are more than a double
    // can hold, 20 nines more than 64 bits, 9223372036854775807 is the largest signed 64-bit
    // value, so adding anything to it overflows, and 2147483648 is one past the largest signed
    // 32-bit value.
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"at " + std::string(400, '9') + "s quit", "a scenario ends by frame 1000000000000000"},
        {"at 99999999999999999999s quit", "a scenario ends by frame"},
        {"at 9223372036854775807f quit", "a scenario ends by frame"},
        {"at +9223372036854775807f quit", "a scenario ends by frame"},
        {"set Image@Canvas/Bar.fillAmount[99999999999] 1", "and at most 2147483647"},
        {"set Image@\"\\q\".fillAmount 1", "bad quoted path"},
        {"tap \"\\q\"", "bad quoted text"},
        {"expect scene 1e300", "N is a scene index, a whole number from 0, got 1e300"},
        {"clock +1e300", "the clock moves at most 3155760000 seconds"},
        {"drag Canvas/Play 1 1 1e20", "FRAMES must be a whole number from 1 to 1000000000, got 1e20"},
        {"pointer down 1e300 0", "X is out of range"},
        {"start setting \"NoAds\" 2147483648", "expected a whole number from -2147483648 to 2147483647"},
        {"start setting \"NoAds\" 0.5", "expected a whole number from -2147483648 to 2147483647, got 0.5"},
        {"mic blocks 0 0.1", "a block lasts more than 0 and at most 1 s, got 0"},
        {"mic blocks 0.02 0.1 1.5", "LEVEL is from 0 to 1, got 1.5"},
        {"expect Image@Canvas/Bar.fillAmount == " + deep, "VALUE is nested deeper than 100 levels"},
        {"set Image@Canvas/Bar.fillAmount " + deep, "VALUE is nested deeper than 100 levels"},
    };
    fs::path scn = dir / "bad.scn";
    {
        // The inner block closes the stream, so the whole file is on disk before the app reads it.
        std::ofstream out(scn);
        out << "at 1f expect scene 0\n";
        for (auto& [line, why] : lines) out << line << "\n";
    }
    AppRun r = run("--scenario " + scn.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(ofKind(r.trace, "expect").empty());
    const std::string& err = r.err;
    EXPECT_EQ(err.find("smoulder:"), std::string::npos) << err;  // no bare exception text
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string place = scn.string() + ":" + std::to_string(i + 2) + ": ";
        size_t at = err.find(place);
        ASSERT_NE(at, std::string::npos) << lines[i].first.substr(0, 60) << "\n" << err.substr(0, 4000);
        // Only the text up to the next newline is searched, so a reason found in another line's
        // message does not count.
        EXPECT_NE(err.substr(at, err.find('\n', at) - at).find(lines[i].second), std::string::npos)
            << err.substr(at, 300);
    }
    // Either of the two bracket lines quoted in full would alone add 60000 characters.
    EXPECT_LT(err.size(), 8000u) << "messages quote the start of a long line, not all of it";
}

TEST_F(RunnerApp, BrokenSceneFileStopsTheAppWithStatusTwo) {
    fs::path assets = dir / "assets";
    // The scene is broken in a copy, so the fixture that other tests read stays as it is.
    fs::copy(kData / "runner-assets", assets, fs::copy_options::recursive);
    // The unknown type is on the fourth line of this text, which is where the ":4:" below comes
    // from. No option asks for scene 1, yet its error still ends the run.
    std::ofstream(assets / "scenes" / "1-empty.json")
        << "{\n  \"index\": 1,\n  \"objects\": [ { \"name\": \"X\",\n"
           "    \"components\": [ { \"type\": \"Imag\" } ] } ]\n}\n";
    AppRun r = run("--seconds 1", assets);
    EXPECT_EQ(r.status, 2);
    std::string err = stderrText();
    EXPECT_NE(
        err.find("1-empty.json:4: object \"X\", component Imag: unknown component type; did you mean Image?"),
        std::string::npos)
        << err;
}

TEST_F(RunnerApp, UsageErrorsExitTwoAndHelpListsTheOptions) {
    EXPECT_EQ(run("--fps 0").status, 2);
    EXPECT_EQ(run("--window 12by34 --seconds 1").status, 2);
    EXPECT_EQ(run("").status, 2);  // headless with nothing saying when to stop
    // Help needs no stopping condition: the same headless command without the option is refused
    // just above.
    AppRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--headless", "--scenario", "--trace", "--fps", "--seconds", "--data-dir", "--device-memory-mb",
          "--offline", "--seed", "--scene", "--assets", "--screenshot-at", "--window"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// A run in a window has no scenario, but its trace still records the scene loads and the log,
// so a play session can be read back afterwards.
TEST_F(RunnerApp, AWindowRunWritesItsTraceToo) {
    AppRun r = run("--seconds 0.3 -v", kData / "runner-assets", false, false);  // -v: its log on stderr too
    ASSERT_EQ(r.status, 0) << r.err;
    const auto scenes = ofKind(r.trace, "scene");
    // One entry exactly: the scene is loaded once and recorded once.
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["index"], 0);
    const auto logs = ofKind(r.trace, "log");
    ASSERT_FALSE(logs.empty()) << "the window's start-up messages belong in the trace";
    // The first log entry must also be on standard error, which shows that the trace and the
    // visible log carry the same message.
    EXPECT_NE(r.err.find(logs[0]["text"].get<std::string>()), std::string::npos) << r.err;
}

TEST_F(RunnerApp, ScreenshotWritesAPng) {
    fs::path png = dir / "shot.png";
    // No --seconds or scenario is given: a screenshot frame is enough to tell a headless run when
    // to stop.
    AppRun r = run("--screenshot-at 2 " + png.string());
    EXPECT_EQ(r.status, 0) << r.out << stderrText();
    std::ifstream in(png, std::ios::binary);
    // A PNG starts with a byte that is not text, followed by the letters PNG, so the comparison
    // skips one byte. The array starts zeroed, so a missing or shorter file compares unequal
    // instead of reading unset memory.
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
