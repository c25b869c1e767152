// bench-standins: what the stand-ins cost a headless frame. Scene 0 (the menu, with its ads,
// consent and analytics calls) runs for an hour of frames through the scenario runner, as
// `smoulder --headless` runs it: with every stand-in attached; with them but the mediation
// banner's and MREC's 30 s refresh off, so that almost no frame has an answer due; with every
// stand-in and every answer raised on its worker thread (as the stand-ins' own tests run them,
// rather than by the main thread); and with none (the platform's do-nothing services). Rounds
// alternate and the medians are compared. Nothing is drawn. The thread switches are the
// process's voluntary context switches (every thread's): only a frame that wakes a worker makes
// any.
//
// Usage: bench-standins [--assets DIR] [--rounds N] [--frames N]
//                       [--only with|quiet|workers|without]
// (default: 5 rounds of 216000). `--only` runs that one setup in every round and prints its
// rounds alone, for a profiler.
//
// The last line is the summary: "standins: +P % a headless frame (N frames/s with the
// stand-ins, M without; main thread's CPU +Q %), +R % with nothing due, +W % with every answer
// on the workers, S thread switches per 1000 frames". The wall-clock share includes the waits
// for the workers woken, which a busy machine lengthens; the CPU share does not.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "../BenchOptions.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/headless/RecordingAudio.h"
#include "engine/headless/Runner.h"
#include "engine/headless/Trace.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "standins/AdStandins.h"
#include "standins/Hub.h"
#include "standins/Install.h"
#include "standins/MediationStandin.h"
#include "standins/ServiceStandins.h"
#include "standins/Steering.h"

namespace {

struct Round {
    double seconds = 0;
    double cpuSeconds = 0;  // the main thread's own CPU time, kernel time included
    long switches = 0;      // voluntary context switches of the whole process
};

long voluntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

enum class With { Nothing, Standins, StandinsNoRefresh, StandinsOnWorkers };

// One headless run of scene 0 for `frames` frames, as the app wires it (trace to nowhere).
Round runScene0(const bench::Options& o, With with) {
    const bool standins = with != With::Nothing;
    engine::Registry registry;
    engine::registerMediaComponents(registry);
    game::registerGameComponents(registry);
    registry.resetStatics();
    engine::Assets assets(o.assets);
    engine::SceneFiles scenes(assets);
    auto settings = engine::makeMemorySettings();
    engine::FixedDevice device;
    device.memoryMB = 4096;
    device.screen = {540, 960};
    engine::Trace trace;
    std::optional<Round> out;
    {
        engine::Engine engine(registry, *settings, device);
        engine.setAssets(&assets);
        engine.setSceneProvider(&scenes);
        engine.log().setStderr(false);
        standins::Catalog catalog;
        if (standins) {
            standins::installHeadless(engine, {60, &trace}, catalog);
            if (with == With::StandinsOnWorkers) standins::Hub::of(engine).raiseEveryAnswerOnWorkers();
            standins::installServiceStandins(engine, {}, &catalog);
            standins::AdStandins ads = standins::installAdStandins(engine, &catalog);
            if (with == With::StandinsNoRefresh) ads.mediation->setRefresh(standins::Duration::seconds(0));
        }
        engine.setSlot<engine::AudioBackend>(std::make_unique<engine::RecordingAudio>(
            trace, assets, [&engine] { return engine.time().unscaledTime; }));
        engine::ScenarioRunner runner(engine, device, assets, trace);
        if (standins)
            runner.setFrameStart(
                [&hub = standins::Hub::of(engine)](int64_t frame) { hub.beforeFrame(frame); });
        engine::MediaSystems media(engine);
        engine.loadScene(0);
        engine::RunOptions run;
        run.seconds = o.frames / 60.0;
        const long switches = voluntarySwitches();
        const double cpu = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        runner.run(nullptr, run);
        out = Round{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                    threadCpuSeconds() - cpu, voluntarySwitches() - switches};
    }
    return *out;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::Options o = bench::parseOptions(argc, argv, 216000);  // an hour at 60 fps
    if (argc < 2) o.rounds = 5;
    const char* only = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    if (only) {
        const With with = std::strcmp(only, "with") == 0      ? With::Standins
                          : std::strcmp(only, "quiet") == 0   ? With::StandinsNoRefresh
                          : std::strcmp(only, "workers") == 0 ? With::StandinsOnWorkers
                                                              : With::Nothing;
        for (int round = 0; round < o.rounds; ++round) {
            const Round r = runScene0(o, with);
            std::printf("round %d, %s: %.0f frames/s (main thread %.0f ns a frame, %ld thread switches)\n",
                        round + 1, only, o.frames / r.seconds, 1e9 * r.cpuSeconds / o.frames, r.switches);
        }
        return 0;
    }
    std::vector<double> with, quiet, workers, without, cpuWith, cpuWithout, switches;
    const double frames = o.frames;
    for (int round = 0; round < o.rounds; ++round) {
        const Round a = runScene0(o, With::Standins);
        const Round q = runScene0(o, With::StandinsNoRefresh);
        const Round k = runScene0(o, With::StandinsOnWorkers);
        const Round b = runScene0(o, With::Nothing);
        with.push_back(frames / a.seconds);
        quiet.push_back(frames / q.seconds);
        workers.push_back(frames / k.seconds);
        without.push_back(frames / b.seconds);
        cpuWith.push_back(1e9 * a.cpuSeconds / frames);
        cpuWithout.push_back(1e9 * b.cpuSeconds / frames);
        switches.push_back(1000.0 * static_cast<double>(a.switches) / frames);
        std::printf(
            "round %d: with the stand-ins %.0f frames/s (main thread %.0f ns a frame, %ld thread "
            "switches), refresh off %.0f frames/s (%ld), every answer on the workers %.0f frames/s (%ld), "
            "without %.0f frames/s (%.0f ns, %ld)\n",
            round + 1, with.back(), cpuWith.back(), a.switches, quiet.back(), q.switches, workers.back(),
            k.switches, without.back(), cpuWithout.back(), b.switches);
    }
    const double w = bench::median(with), wo = bench::median(without);
    std::printf(
        "standins: %+.1f %% a headless frame (%.0f frames/s with the stand-ins, %.0f without; main "
        "thread's CPU %+.1f %%), %+.1f %% with nothing due, %+.1f %% with every answer on the workers, "
        "%.2f thread switches per 1000 frames\n",
        100.0 * (wo / w - 1.0), w, wo, 100.0 * (bench::median(cpuWith) / bench::median(cpuWithout) - 1.0),
        100.0 * (wo / bench::median(quiet) - 1.0), 100.0 * (wo / bench::median(workers) - 1.0),
        bench::median(switches));
    return 0;
}
