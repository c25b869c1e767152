// Ad benchmark: what a full ad moment (the pacer's request, the interstitial shown, closed and
// the next one loaded) costs the main thread with both networks' stand-ins at their default
// delays, and what the stand-ins hold.
//
// The main thread's CPU time (its own clock, so waiting for the stand-ins' threads is not
// counted) over ad moments is compared with the same number of frames without one; nothing is
// drawn. The memory is the process's resident growth from attaching the stand-ins to the end.
//
// Then the interstitial in the app's own window (its software renderer and present, its
// stand-ins on real seconds, played by scripted mouse events): the consent form answered, the
// pipe and its first brand picked with the pacer's cooldown cut short, and the main thread's
// work on the first frame that shows the ad, with a fresh raster cache and with the one the
// first session left (`--sessions N`: N sessions in all, 3 by default; `--size WxH`).
//
// The last lines are the summaries: "ads: M ms of main-thread work per ad moment, T MB held by
// the stand-ins" and "ad first frame: ...".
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
#include "engine/sdl/SpriteCache.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "standins/AdStandins.h"
#include "standins/Hub.h"
#include "standins/MediationStandin.h"
#include "standins/PrimaryStandin.h"

#include "../BenchOptions.h"
#include "../WindowSession.h"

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

// The interstitial's first frame (marks 0: the frame that drew it first; 1: the tap that asked).
// `drawnThere`: the SVGs rasterised on the drawing thread during that frame.
bench::WindowSession::Script interstitial(uint64_t* drawnThere) {
    return [=, step = 0, next = int64_t{0}, asked = int64_t{0}, before = engine::sdl::RasterCounts{},
            now = engine::sdl::RasterCounts{}](bench::WindowSession& w, engine::Engine& e,
                                               int64_t frame) mutable {
        before = now;
        now = engine::sdl::rasterCounts();
        if (frame < next) return;
        if (step == 0) {
            // A fresh data folder asks for consent once the splash is gone; a kept one does not.
            if (w.tapOverlay(e, "Reject all") || (frame > 900 && w.centreOf(e, "Canvas/MainPanel/Pipe")))
                step = 1, next = frame + 240;  // the ads load
        } else if (step == 1) {
            if (auto* pacer = game::AdCaller::_inst.get()) pacer->isShowAd = true;
            if (w.tapObject(e, "Canvas/MainPanel/Pipe")) step = 2, next = frame + 90;
        } else if (step == 2) {
            if (w.tapObject(e, "Canvas/PipeBrands/Pipe0")) step = 3, asked = frame;
        } else if (step == 3) {
            if (bench::WindowSession::adUp(e)) {
                *drawnThere = now.madeOnDrawingThread - before.madeOnDrawingThread;
                w.mark(frame - 1);  // it went up ahead of the frame before this one, which drew it
                w.mark(asked);
                step = 4, next = frame + 60;
            } else if (frame > asked + 600) {
                w.fail("no interstitial came up within 10 s of picking the pipe");
            }
        } else {
            w.quit();
        }
        if (frame > 60 * 90 && step < 3) w.fail("the menu never let the pipe be picked");
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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

    int sessions = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sessions") sessions = std::max(2, std::atoi(argv[i + 1]));
    const SDL_Point size = bench::windowSize(argc, argv);
    const auto dir = bench::sessionFolder("bench-ads");
    bench::WindowSession window(dir, size.x, size.y);
    double fresh = 0;
    std::vector<double> kept;
    for (int i = 0; i < sessions; ++i) {
        uint64_t rasterised = 0;
        if (!window.run(0, interstitial(&rasterised))) return 1;
        const int64_t first = window.marks()[0], asked = window.marks()[1];
        const bench::SpanFigures menu = window.span(asked - 120, asked);
        std::printf(
            "%s raster cache: the ad's first frame %.2f ms of main-thread work (%llu SVGs rasterised on "
            "that thread), the next %.2f ms, the frame before %.2f ms (the menu before the tap: median "
            "%.2f ms)\n",
            i == 0 ? "fresh" : "kept", window.workOf(first), static_cast<unsigned long long>(rasterised),
            window.workOf(first + 1), window.workOf(first - 1), menu.median);
        (i == 0 ? fresh : kept.emplace_back()) = window.workOf(first);
    }
    std::filesystem::remove_all(dir);
    std::printf(
        "ad first frame: %s at %dx%d, the interstitial's first frame %.2f ms of main-thread work with the "
        "rasters kept (median of %d), %.2f ms on a fresh raster cache\n",
        bench::WindowSession::where().c_str(), size.x, size.y, bench::median(kept),
        static_cast<int>(kept.size()), fresh);
    return 0;
}
