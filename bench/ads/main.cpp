// Ad benchmark: what a full ad moment (the pacer's request, the interstitial shown, closed and
// the next one loaded) costs the main thread with both networks' stand-ins at their default
// delays, and what the stand-ins hold.
//
// The main thread's CPU time (its own clock, so waiting for the stand-ins' threads is not
// counted) over ad moments is compared with the same number of frames without one; nothing is
// drawn. The memory is the process's resident growth from attaching the stand-ins to the end.
//
// The last line is the summary: "ads: M ms of main-thread work per ad moment, T MB held by the
// stand-ins".
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCaller.h"
#include "ads/AdmobIntilization.h"
#include "ads/AdsIds.h"
#include "ads/AdsManager.h"
#include "ads/AppOpen_Code.h"
#include "ads/BigBanner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "standins/AdStandins.h"
#include "standins/Hub.h"
#include "standins/MediationStandin.h"
#include "standins/PrimaryStandin.h"

namespace {

class OneScene : public engine::SceneProvider {
public:
    bool hasScene(int index) const override { return index == 0; }
    void build(engine::Engine& e, int) override {
        engine::GameObject& o = e.createObject("AppServices");
        o.addComponent<game::AdsIds>();
        o.addComponent<game::AdCaller>().time = 1.0f;
        auto& admob = o.addComponent<game::AdmobIntilization>();
        auto& max = o.addComponent<game::AdsManager>();
        max.InterstitialAdUnitId_Android = "bench/inter";
        max.RewardedAdUnitId_Android = "bench/reward";
        max.BannerAdUnitId = "bench/banner";
        max.MRecAdUnitId = "bench/mrec";
        auto& big = o.addComponent<game::BigBanner>();
        auto& appOpen = o.addComponent<game::AppOpen_Code>();
        appOpen.AppOpenId = "bench/app_open";
        admob._apOpen = &appOpen;
        admob._bigb = &big;
    }
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long residentKB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct Run {
    engine::Engine& engine;
    standins::Hub& hub;
    int64_t frame = 0;
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            hub.beforeFrame(++frame);
            engine.frame(1.0f / 60.0f, false);
        }
    }
};

constexpr int kCycleFrames = 110;  // request, 0.5 s to come up, closed, up to 1 s to load the next

}  // namespace

int main() {
    engine::Registry registry;
    game::registerGameComponents(registry);
    std::unique_ptr<engine::SettingsStore> store = engine::makeMemorySettings();
    engine::FixedDevice device;
    engine::Engine engine(registry, *store, device);
    engine.log().setStderr(false);
    OneScene scene;
    engine.setSceneProvider(&scene);
    standins::Hub& hub = standins::Hub::of(engine);
    hub.useFrameClock(60);

    malloc_trim(0);
    const long before = residentKB();
    standins::AdStandins ads = standins::installAdStandins(engine, nullptr);
    Run run{engine, hub};
    engine.loadScene(0);
    run.step(120);  // both networks up, every format loaded

    std::vector<double> moments, idles;
    for (int cycle = 0; cycle < 60; ++cycle) {
        // An ad moment. The pacer's cooldown is cut short so that every cycle is granted.
        double t0 = threadCpuMs();
        game::AdCaller::_inst->isShowAd = true;
        game::AdCaller::_inst->callads();
        run.step(40);
        const bool mediation = game::AdCaller::_countAds == 0;
        try {
            if (mediation)
                ads.mediation->userClose(platform::MediationAds::Format::Interstitial);
            else
                ads.primary->userClose("interstitial");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cycle %d: %s\n", cycle, e.what());
        }
        run.step(kCycleFrames - 40);
        moments.push_back(threadCpuMs() - t0);
        // The same frames with nothing asked.
        t0 = threadCpuMs();
        run.step(kCycleFrames);
        idles.push_back(threadCpuMs() - t0);
    }
    const long after = residentKB();
    std::sort(moments.begin(), moments.end());
    std::sort(idles.begin(), idles.end());
    const double moment = moments[moments.size() / 2], idle = idles[idles.size() / 2];
    const double work = std::max(0.0, moment - idle);
    const double heldMB = static_cast<double>(std::max(0L, after - before)) / 1024.0;
    const size_t state = ads.primary->footprint() + ads.mediation->footprint();

    std::printf("frames per ad moment: %d (request, show, close, reload), 60 moments\n", kCycleFrames);
    std::printf("main thread per moment: %.3f ms with the moment, %.3f ms without (medians)\n", moment, idle);
    std::printf("stand-ins' own state: %.1f KB; resident growth since attaching them: %ld KB\n",
                static_cast<double>(state) / 1024.0, std::max(0L, after - before));
    std::printf("ads: %.3f ms of main-thread work per ad moment, %.1f MB held by the stand-ins\n", work,
                heldMB);
    return 0;
}
