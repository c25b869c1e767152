// Rolling benchmark: the rolling workshop driven headless through the worst a user can do, five
// minutes of continuous dragging over the paper and then a hundred separate drags, with the crumb
// generator copying itself all along. It prints how many pieces and copies are alive at the end
// and the cost of a frame at the start and at the end; with the ceilings in place the end costs
// about what the start does, where without them it would keep growing.
//
// Then the same workshop drawn, in the app's own window (its software renderer and present,
// played by scripted mouse events): a full pile of pieces while the finger drags over the paper,
// and after the finger is lifted. The pile is filled quickly (a piece a frame) and then dragged
// at the workshop's own pace.
//
// `bench-rolling --no-ceiling` lifts both ceilings, to show what they save (headless only);
// `--size WxH` sets the window's size (540x960).
//
// The last lines are the summaries: "rolling: N pieces, M copies, start S us, end E us per frame"
// (headless) and "rolling drawn: ..." (the window).
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "rolling/TobaccoDrag.h"
#include "rolling/TobacooGenerator.h"

#include "../BenchOptions.h"
#include "../WindowSession.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kDragFrames = 5 * 60 * 60;  // five minutes at 60 frames per second
constexpr int kSeparateDrags = 100;
constexpr int kBlock = 120;  // frames per timed block
constexpr int kBlocks = 9;   // blocks timed at the start and at the end (their median counts)

struct Workshop {
    engine::Registry registry;
    std::unique_ptr<engine::SettingsStore> store = engine::makeMemorySettings();
    engine::FixedDevice device;
    engine::Assets assets{SMOULDER_ASSETS_DIR};
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::SceneFiles> scenes;
    std::unique_ptr<engine::MediaSystems> media;

    Workshop() {
        engine::registerMediaComponents(registry);
        game::registerGameComponents(registry);
        engine = std::make_unique<engine::Engine>(registry, *store, device);
        engine->setAssets(&assets);
        engine->log().setStderr(false);
        scenes = std::make_unique<engine::SceneFiles>(assets);
        engine->setSceneProvider(scenes.get());
        media = std::make_unique<engine::MediaSystems>(*engine);
        engine->loadScene(1);
        engine->frame(kFrame, false);
    }
    ~Workshop() {
        media.reset();
        engine.reset();
    }
    void pointer(engine::PointerInput::Kind kind, engine::Vec2 at) {
        engine->input().pushPointer({kind, at});
    }
    void step() { engine->frame(kFrame, false); }
};

engine::Vec2 centreOf(engine::GameObject& element) {
    engine::Vec2 c[4];
    element.getComponent<engine::RectTransform>()->screenCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// A finger wandering over the paper (screen pixels, origin bottom-left, 540 x 960 screen).
engine::Vec2 wander(int frame) {
    const float t = static_cast<float>(frame) * 0.021f;
    return {270.0f + 210.0f * std::sin(t), 580.0f + 110.0f * std::cos(t * 1.37f)};
}

// Microseconds per frame of one block of dragging frames.
double timedBlock(Workshop& w, int& frame) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i, ++frame) {
        w.pointer(engine::PointerInput::Kind::Move, wander(frame));
        w.step();
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kBlock;
}

// A full pile drawn: the finger down on the pouch, the pile filled a piece a frame, then four
// seconds of dragging it at the workshop's pace (marks 0-1) and four after the lift (marks 2-3).
bench::WindowSession::Script fullPile(int* pieces, int* copies) {
    constexpr int64_t kSpan = 240;
    return [=, step = 0, next = int64_t{0}, speed = 0.0f, pressed = int64_t{0}](
               bench::WindowSession& w, engine::Engine& e, int64_t frame) mutable {
        if (frame > 60 * 60) w.fail("the pile never filled");
        engine::GameObject* pouch = e.find("Canvas/Bench/Pile/Tobacoo");
        auto* drag = pouch ? pouch->getComponent<game::TobaccoDrag>() : nullptr;
        if (frame < 120 || !drag) return;  // the workshop settles
        const engine::Vec2 finger = w.layoutOf(e, wander(static_cast<int>(frame)));
        if (step == 0) {
            const auto at = w.centreOf(e, "Canvas/Bench/Pile/Tobacoo");
            if (!at) return;
            w.press(at->x, at->y);
            speed = drag->speed;
            drag->speed = 1.0f / 60.0f;
            step = 1, pressed = frame;
        } else if (step == 1) {
            w.moveTo(finger.x, finger.y);
            if (drag->liveCount() == 0 && frame > pressed + 30) {  // the press was lost: again
                w.release();
                drag->speed = speed;
                step = 0;
                return;
            }
            if (drag->liveCount() >= drag->maxPieces) {
                drag->speed = speed;
                w.mark(frame);
                step = 2, next = frame + kSpan;
            }
        } else if (step == 2) {
            w.moveTo(finger.x, finger.y);
            if (frame >= next) {
                w.mark(frame);
                w.release();
                w.mark(frame + 1);
                step = 3, next = frame + 1 + kSpan;
            }
        } else if (frame >= next) {
            w.mark(frame);
            *pieces = drag->liveCount();
            if (auto* generator = e.find("Spill/Generator"))
                if (auto* g = generator->getComponent<game::TobacooGenerator>()) *copies = g->liveCount();
            w.quit();
        }
    };
}

}  // namespace

int main(int argc, char** argv) {
    using Kind = engine::PointerInput::Kind;
    Workshop w;
    engine::GameObject& pouch = *w.engine->find("Canvas/Bench/Pile/Tobacoo");
    auto& drag = *pouch.getComponent<game::TobaccoDrag>();
    auto& generator = *w.engine->find("Spill/Generator")->getComponent<game::TobacooGenerator>();
    const engine::Vec2 press = centreOf(pouch);
    if (argc > 1 && std::strcmp(argv[1], "--no-ceiling") == 0) {
        drag.maxPieces = INT_MAX;
        generator.maxCopies = INT_MAX;
    }

    const auto all0 = Clock::now();
    int frame = 0;
    int frames = 0;
    w.pointer(Kind::Down, press);
    w.step();
    ++frames;
    std::vector<double> start;
    for (int b = 0; b < kBlocks; ++b) start.push_back(timedBlock(w, frame));
    while (frame < kDragFrames) {
        w.pointer(Kind::Move, wander(frame++));
        w.step();
    }
    frames += frame;
    w.pointer(Kind::Up, wander(frame));
    w.step();
    ++frames;
    const int afterLongDrag = drag.liveCount();

    for (int d = 0; d < kSeparateDrags; ++d) {
        w.pointer(Kind::Down, press);
        w.step();
        for (int i = 0; i < 40; ++i, ++frame) {
            w.pointer(Kind::Move, wander(frame));
            w.step();
        }
        w.pointer(Kind::Up, wander(frame));
        w.step();
        frames += 42;
    }
    w.pointer(Kind::Down, press);
    w.step();
    std::vector<double> end;
    for (int b = 0; b < kBlocks; ++b) end.push_back(timedBlock(w, frame));
    frames += 1 + kBlocks * kBlock;
    const double seconds = std::chrono::duration<double>(Clock::now() - all0).count();

    const double s = bench::median(start), e = bench::median(end);
    std::printf("long drag: %d frames, %d pieces alive after it (ceiling %d)\n", kDragFrames, afterLongDrag,
                drag.maxPieces);
    std::printf("then %d separate drags; generator ceiling %d copies\n", kSeparateDrags, generator.maxCopies);
    std::printf("headless stepping: %.0f frames/s over %d frames (budget: above 2000)\n", frames / seconds,
                frames);
    std::printf("frame cost end/start: %.2f (budget: within 1.5)\n", e / s);
    std::printf("rolling: %d pieces, %d copies, start %.1f us, end %.1f us per frame\n", drag.liveCount(),
                generator.liveCount(), s, e);

    const SDL_Point size = bench::windowSize(argc, argv);
    const auto dir = bench::sessionFolder("bench-rolling");
    bench::WindowSession window(dir, size.x, size.y);
    int pieces = 0, copies = 0;
    const bool ran = window.run(1, fullPile(&pieces, &copies));
    std::filesystem::remove_all(dir);
    if (!ran) return 1;
    const bench::SpanFigures dragging = window.marked(0),
                             lifted = window.span(window.marks()[2], window.marks()[3]);
    std::printf(
        "drawn, dragging over a full pile: frame work median %.2f ms, p99 %.2f ms, worst %.2f ms (%d "
        "frames)\n",
        dragging.median, dragging.p99, dragging.worst, dragging.frames);
    std::printf(
        "drawn, the finger lifted: frame work median %.2f ms, p99 %.2f ms, worst %.2f ms (%d frames)\n",
        lifted.median, lifted.p99, lifted.worst, lifted.frames);
    std::printf(
        "rolling drawn: %s at %dx%d, %d pieces and %d copies: dragging %.2f ms of frame work (p99 %.2f), "
        "lifted %.2f ms (p99 %.2f)\n",
        bench::WindowSession::where().c_str(), size.x, size.y, pieces, copies, dragging.median, dragging.p99,
        lifted.median, lifted.p99);
    return 0;
}
