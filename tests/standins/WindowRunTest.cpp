// The app in a window for a few real seconds (SDL's dummy video driver): the stand-ins run on
// real seconds there, their workers sleeping until an answer is due while the main thread adds
// more, a path headless runs never take. In the sanitizer builds this run is how a fault on
// that path shows: the sanitizer's report ends the process with a failing status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WindowRun, AFewSecondsWithTheStandinsOnRealSecondsEndCleanly) {
    const fs::path dir = fs::temp_directory_path() / ("smoulder-window-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A fresh data folder and raster cache, as on a first start: the consent form comes up and
    // both ad networks initialise and load their ads within the first two seconds.
    const std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=" +
        (dir / "cache").string() + " timeout 300 " + SMOULDER_APP_BINARY + " --data-dir " +
        (dir / "data").string() + " --seconds 3 --trace " + (dir / "trace.jsonl").string() +
        " >/dev/null 2>" + (dir / "stderr").string();
    const int raw = std::system(cmd.c_str());
    std::stringstream err;
    err << std::ifstream(dir / "stderr").rdbuf();
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(raw)) << "the app died of a signal\n" << err.str();
    EXPECT_EQ(WEXITSTATUS(raw), 0) << err.str();
}

}  // namespace
