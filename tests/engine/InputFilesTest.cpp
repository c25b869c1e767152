// Input files that are not what they claim (devices, pipes, huge or unreadable files) and
// output that cannot be written: each is refused or reported with its path, never read for
// ever, never taken for an empty file, never a silent success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/InputFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = SMOULDER_TEST_DATA_DIR;

struct AppRun {
    int status = -1;  // -1: killed by a signal
    std::string out, err;
};

class InputFiles : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("smoulder-inputs-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path fifo() {
        fs::path p = dir / "pipe.scn";
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return p;
    }
    // A file past the limit without writing it: its size alone refuses it.
    fs::path huge() {
        fs::path p = dir / "huge.scn";
        std::ofstream(p).close();
        fs::resize_file(p, engine::kMaxInputFileBytes + 1);
        return p;
    }

    // The app headless, as `sh -c` runs it (`prefix` may set limits); `timeout` turns a run that
    // would block for ever into a failure.
    AppRun app(const std::string& args, const std::string& prefix = "",
               const fs::path& assets = kData / "runner-assets", bool headless = true) {
        std::string cmd =
            prefix + " SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy timeout 60 " +
            std::string(SMOULDER_APP_BINARY) + (headless ? " --headless" : "") + " --assets " +
            assets.string() + " --data-dir " + (dir / "data").string() + " " + args + " 2>" +
            (dir / "err").string();
        AppRun r;
        FILE* p = ::popen(("sh -c '" + cmd + "'").c_str(), "r");
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        int raw = ::pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(dir / "err");
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }
};

TEST_F(InputFiles, OnlyARegularFileOfBoundedSizeIsRead) {
    const struct {
        fs::path file;
        std::string reason;
    } cases[] = {
        {"/dev/zero", "it is a character device, not a regular file"},
        {fifo(), "it is a named pipe, not a regular file"},
        {"/proc/self/mem", "Input/output error"},
        {huge(), "larger than 64 MB, the most an input file may hold"},
        {dir / "missing.scn", "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            engine::readInputFile(c.file, "the scenario file");
            ADD_FAILURE() << c.file << " was read";
        } catch (const engine::InputFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      c.file.string() + ": cannot read the scenario file (" + c.reason + ")");
        }
    }
    // A file that grows past the limit while it is read, or says no size, is held to it too.
    std::ofstream(dir / "small.scn") << "0123456789";
    EXPECT_EQ(engine::readInputFile(dir / "small.scn", "x", 10), "0123456789");
    EXPECT_THROW(engine::readInputFile(dir / "small.scn", "x", 9), engine::InputFileError);
}

// Through the app: a scenario or scene file that is not a file ends the run at once with exit 2
// and its path, before anything runs (a read error used to pass for an empty scenario, exit 0).
TEST_F(InputFiles, TheAppRefusesUnreadableScenariosAndSceneFiles) {
    for (const fs::path& scenario : {fs::path("/proc/self/mem"), fifo()}) {
        AppRun r = app("--trace - --scenario " + scenario.string());
        EXPECT_EQ(r.status, 2) << scenario;
        EXPECT_NE(r.err.find(scenario.string() + ": cannot read the scenario file ("), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    fs::path assets = dir / "assets";
    fs::copy(kData / "runner-assets", assets, fs::copy_options::recursive);
    fs::path scene = assets / "scenes" / "1-empty.json";
    fs::remove(scene);
    ASSERT_EQ(::mkfifo(scene.c_str(), 0600), 0);
    AppRun r = app("--seconds 0.1", "", assets);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(
        r.err.find(scene.string() + ": cannot read the scene file (it is a named pipe, not a regular file)"),
        std::string::npos)
        << r.err;
    // The shared templates and a window run's service settings go through the same reader.
    fs::remove(scene);
    std::ofstream(scene) << R"({ "index": 1, "objects": [ { "name": "A", "from": "ui/Tile" } ] })";
    fs::create_directories(assets / "scenes" / "templates");
    fs::path shared = assets / "scenes" / "templates" / "ui.json";
    ASSERT_EQ(::mkfifo(shared.c_str(), 0600), 0);
    r = app("--seconds 0.1", "", assets);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(shared.string() + ": cannot read the shared template file (it is a named pipe"),
              std::string::npos)
        << r.err;
    fs::remove(shared);
    std::ofstream(shared) << R"({ "templates": [ { "name": "Tile" } ] })";
    fs::path services = assets / "services.json";
    ASSERT_EQ(::mkfifo(services.c_str(), 0600), 0);
    r = app("--seconds 0.1", "", assets, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(services.string() + ": cannot read the service settings (it is a named pipe"),
              std::string::npos)
        << r.err;
}

// A trace that cannot be written in full is a failed run, said once, whether the disk is full
// or a file-size limit stops it (whose signal would otherwise kill the app without a word).
TEST_F(InputFiles, ATraceThatCannotBeWrittenFailsTheRun) {
    const std::string scenario = "--scenario " + (kData / "runner" / "smoke.scn").string();
    AppRun full = app("--trace /dev/full " + scenario);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("/dev/full: cannot write the trace (No space left on device)"), std::string::npos)
        << full.err;
    const fs::path trace = dir / "trace.jsonl";
    AppRun limited = app("--trace " + trace.string() + " " + scenario, "ulimit -f 1;");
    EXPECT_EQ(limited.status, 1) << "killed by a signal: " << (limited.status == -1);
    EXPECT_NE(limited.err.find(trace.string() + ": cannot write the trace (File too large)"),
              std::string::npos)
        << limited.err;
}

}  // namespace
