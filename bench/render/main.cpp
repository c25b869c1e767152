// bench-render: frame time of a busy scene (2,000 sprites, 200 interface images, 4 emitters of
// 500 particles) drawn by the engine through the SDL backend's software renderer, against a bare
// SDL loop drawing the same quads with the same textures on the same kind of renderer. Rounds of
// the two alternate so that machine noise hits both alike; the medians are compared.
//
// Usage: bench-render [--assets DIR] [--rounds N] [--frames N]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../BenchOptions.h"
#include "BareLoop.h"
#include "BenchScene.h"

namespace {

using bench::Options;

// Milliseconds per frame over `frames` calls of `frame`.
template <class Fn>
double timeFrames(int frames, Fn&& frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // figures show up even if a later step fails
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    const Options options = bench::parseOptions(argc, argv, 60);
    const bench::Layout layout = bench::makeLayout(options.assets);
    std::printf(
        "scene: %zu sprites, %zu interface images, %d emitters x %d particles on %dx%d, sprites: %s\n",
        layout.sprites.size(), layout.images.size(), bench::kEmitters, bench::kParticlesPerEmitter,
        bench::kWidth, bench::kHeight, layout.spriteNames.c_str());

    bench::BenchScene scene(options.assets, layout);
    bench::BareLoop bare(options.assets, layout);
    if (!scene.ready() || !bare.ready()) {
        std::fprintf(stderr, "bench-render: cannot set up the renderers\n");
        return 1;
    }
    scene.warmUp();
    bare.warmUp();
    std::printf("drawn per frame: engine %d meshes (%d particles live), bare %d quads\n",
                scene.lastCommandCount(), scene.liveParticles(), bare.quadsPerFrame());

    std::vector<double> engineMs, bareMs;
    for (int round = 0; round < options.rounds; ++round) {
        engineMs.push_back(timeFrames(options.frames, [&] { scene.frame(); }));
        bareMs.push_back(timeFrames(options.frames, [&] { bare.frame(); }));
        std::printf("round %d: engine %.3f ms, bare %.3f ms per frame\n", round + 1, engineMs.back(),
                    bareMs.back());
    }
    const double e = bench::median(engineMs), b = bench::median(bareMs);
    const bench::BenchScene::Split split = scene.split(options.frames);
    std::printf("engine frame split: update %.3f ms, draw list %.3f ms, SDL drawing %.3f ms\n",
                split.updateMs, split.listMs, split.drawMs);
    std::printf("render overhead: %.2f (engine %.3f ms, bare %.3f ms per frame)\n", e / b, e, b);
    return 0;
}
