// The app's --device-memory-mb and --offline reach the ad gates and the pacer: the real app,
// run headless over the real scenes, its settings writes and pacer count read from the trace.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AppTrace.h"

namespace gametest {

namespace {

struct AppRun {
    int status = -1;
    std::set<std::string> keysSet;  // settings keys written with 1
    std::string countPrinted;       // AdCaller._countAds after one request
};

AppRun runWith(const std::string& options) {
    ScratchDir dir("device");
    const AppTrace trace = runApp(dir.path, "at 4s call MainMenuManager.callads\nprint AdCaller._countAds\n",
                                  dir.path / "data", options);
    AppRun r;
    r.status = trace.status;
    for (const auto& e : trace.ofKind("settings"))
        if (e["op"] == "set" && e["value"] == 1) r.keysSet.insert(e["key"]);
    for (const auto& e : trace.ofKind("print")) r.countPrinted = e["value"].dump();
    return r;
}

}  // namespace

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
        AppRun r = runWith(c.options);
        ASSERT_EQ(r.status, 0) << c.options;
        std::set<std::string> gates;
        for (const auto& k : r.keysSet)
            if (k == "NoAds" || k == "MaxAdStop") gates.insert(k);
        EXPECT_EQ(gates, c.gates) << c.options;
        EXPECT_EQ(r.countPrinted, c.count) << c.options;
    }
}

}  // namespace gametest
