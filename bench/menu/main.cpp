// bench-menu: the menu's pop-ins in the app's own window (its software renderer, its raster
// cache on disk, played by scripted mouse events): the four product panels opened and closed
// four times over. Prints how many SVGs were rasterised (and how many of them on the drawing
// thread), read back from the raster cache and written to it, and the frame work of those
// frames, on a fresh raster cache and then on a second run that finds what the first kept.
//
// Usage: bench-menu [--assets DIR] [--size WxH]
#include <cstdio>
#include <string>
#include <vector>

#include "../BenchOptions.h"
#include "../WindowSession.h"
#include "engine/sdl/SpriteCache.h"

namespace {

constexpr int kRounds = 4;
constexpr int64_t kSettle = 60;  // frames for a panel's entrance or exit

struct Panel {
    const char* tile;   // on the main panel
    const char* panel;  // what it opens
};
constexpr Panel kPanels[] = {{"Cigarette", "CigaretteBrands"},
                             {"Cigar", "CigarBrands"},
                             {"Pipe", "PipeBrands"},
                             {"Vape", "VapeBrands"}};

// Marks 0-1: from the first tap to the last panel closed and settled. `before` and `after`:
// the raster counts at those marks.
bench::WindowSession::Script popIns(engine::sdl::RasterCounts* before, engine::sdl::RasterCounts* after) {
    return
        [=, step = -1, next = int64_t{0}](bench::WindowSession& w, engine::Engine& e, int64_t frame) mutable {
            if (frame > 60 * 120) w.fail("the menu's panels did not all open");
            if (frame < next) return;
            if (step == -1) {
                // A fresh data folder asks for consent once the splash is gone; a kept one does not.
                if (w.tapOverlay(e, "Reject all") || (frame > 900 && w.centreOf(e, "Canvas/MainPanel/Pipe")))
                    step = 0, next = frame + kSettle;
                return;
            }
            if (step == 2 * kRounds * 4) {
                w.mark(frame);
                *after = engine::sdl::rasterCounts();
                w.quit();
                return;
            }
            const Panel& p = kPanels[(step / 2) % 4];
            const std::string path = step % 2 == 0 ? std::string("Canvas/MainPanel/") + p.tile
                                                   : std::string("Canvas/") + p.panel + "/Back";
            if (!w.tapObject(e, path)) return;
            if (step == 0) {
                w.mark(frame);
                *before = engine::sdl::rasterCounts();
            }
            ++step;
            next = frame + kSettle;
        };
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bench::Options options = bench::parseOptions(argc, argv, 1);
    const SDL_Point size = bench::windowSize(argc, argv);
    const auto dir = bench::sessionFolder("bench-menu");
    bench::WindowSession window(dir, size.x, size.y);
    window.assets = options.assets;
    struct Run {
        uint64_t made, drawingThread, readBack, written;
        bench::SpanFigures work;
    };
    std::vector<Run> runs;
    for (const char* run : {"fresh raster cache", "second run"}) {
        engine::sdl::RasterCounts before, after;
        if (!window.run(0, popIns(&before, &after))) return 1;
        const Run r{after.made - before.made, after.madeOnDrawingThread - before.madeOnDrawingThread,
                    after.readBack - before.readBack, after.written - before.written, window.marked(0)};
        runs.push_back(r);
        std::printf(
            "%s: %d panels opened and closed; %llu SVGs rasterised (%llu on the drawing thread), %llu read "
            "back, "
            "%llu files written; frame work median %.2f ms, p99 %.2f ms, worst %.2f ms over %d frames\n",
            run, kRounds * 4, static_cast<unsigned long long>(r.made),
            static_cast<unsigned long long>(r.drawingThread), static_cast<unsigned long long>(r.readBack),
            static_cast<unsigned long long>(r.written), r.work.median, r.work.p99, r.work.worst,
            r.work.frames);
    }
    std::filesystem::remove_all(dir);
    std::printf(
        "menu: %s at %dx%d, the four product panels opened and closed four times: %llu SVGs rasterised and "
        "%llu "
        "files written on a fresh raster cache, %llu and %llu on the second run\n",
        bench::WindowSession::where().c_str(), size.x, size.y, static_cast<unsigned long long>(runs[0].made),
        static_cast<unsigned long long>(runs[0].written), static_cast<unsigned long long>(runs[1].made),
        static_cast<unsigned long long>(runs[1].written));
    return 0;
}
