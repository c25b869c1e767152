// The app's --device-memory-mb and --offline reach the ad gates and the pacer: the real app,
// run headless over the real scenes, its settings writes and pacer count read from the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct AppRun {
    int status = -1;
    std::set<std::string> keysSet;  // settings keys written with 1
    std::string countPrinted;       // AdCaller._countAds after one request
};

AppRun runApp(const std::string& options) {
    const fs::path dir = fs::temp_directory_path() / ("smoulder-device-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream scn(dir / "ask.scn");
        scn << "at 4s call MainMenuManager.callads\nprint AdCaller._countAds\n";
    }
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " +
                            std::string(SMOULDER_APP_BINARY) + " --headless --scenario " +
                            (dir / "ask.scn").string() + " --data-dir " + (dir / "data").string() +
                            " --trace " + (dir / "trace.jsonl").string() + " " + options + " 2>/dev/null";
    AppRun r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "settings" && j["op"] == "set" && j["value"] == 1) r.keysSet.insert(j["key"]);
        if (j["kind"] == "print") r.countPrinted = j["value"].dump();
    }
    fs::remove_all(dir);
    return r;
}

TEST(DeviceOptions, MemoryAndNetworkReachTheGatesAndThePacer) {
    struct Case {
        std::string options;
        std::set<std::string> gates;
        std::string count;
    } cases[] = {
        {"--device-memory-mb 1024", {"NoAds", "MaxAdStop"}, "1"},
        {"--device-memory-mb 1536", {"MaxAdStop"}, "1"},
        {"--device-memory-mb 2049", {}, "1"},
        {"--device-memory-mb 4096 --offline", {}, "0"},  // no network: the count stays
    };
    for (const auto& c : cases) {
        AppRun r = runApp(c.options);
        ASSERT_EQ(r.status, 0) << c.options;
        std::set<std::string> gates;
        for (const auto& k : r.keysSet)
            if (k == "NoAds" || k == "MaxAdStop") gates.insert(k);
        EXPECT_EQ(gates, c.gates) << c.options;
        EXPECT_EQ(r.countPrinted, c.count) << c.options;
    }
}

}  // namespace
