// Drawing only what changed must leave the same picture as drawing everything: the game's own
// scenes, played for a few seconds with presses, are drawn each frame both ways and compared
// pixel for pixel, as are hand-made lists that move, scale, clip and blend sprites.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Media.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::Rect;
using engine::Vec2;

// The largest difference allowed in any channel of any pixel between the two ways: none.
// Both draw each pixel with the same blits in the same order; only the clip differs.
constexpr int kTolerance = 0;

struct Target {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    Target(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

// Draws every list twice: into a target that keeps its pixels and redraws what changed, and
// into one drawn whole each time; then compares them.
class Twin : public engine::RenderBackend {
public:
    Twin(int w, int h, const engine::Assets& assets, engine::Log& log)
        : partialTarget_(w, h),
          wholeTarget_(w, h),
          partial_(partialTarget_.renderer, assets, log),
          whole_(wholeTarget_.renderer, assets, log) {
        partial_.setPartialRedraw(true);
        whole_.setPartialRedraw(true);  // drawn the same way, but always whole (invalidated)
        // Both blend large overlays and fills into their surfaces, as the window does.
        SDL_Surface* partialSurface = partialTarget_.surface;
        SDL_Surface* wholeSurface = wholeTarget_.surface;
        partial_.setTargetSurface([partialSurface] { return partialSurface; });
        whole_.setTargetSurface([wholeSurface] { return wholeSurface; });
    }
    const engine::sdl::SdlRenderer& partial() const { return partial_; }
    Vec2 outputSize() const override { return partial_.outputSize(); }
    void draw(const std::vector<DrawCommand>& commands, Color clear) override {
        partial_.draw(commands, clear);
        whole_.invalidate();
        whole_.draw(commands, clear);
        ++frames_;
        if (partial_.drewLastFrame() && !partial_.changedRects().empty()) ++partialFrames_;
        const int d = difference();
        if (d > worst_) worst_ = d, worstFrame_ = frames_;
    }
    std::optional<Pixels> loadPixels(const std::string& sprite, int w, int h) override {
        return partial_.loadPixels(sprite, w, h);
    }
    int worst() const { return worst_; }
    int worstFrame() const { return worstFrame_; }
    int frames() const { return frames_; }
    int partialFrames() const { return partialFrames_; }

private:
    int difference() const {
        const SDL_Surface* a = partialTarget_.surface;
        const SDL_Surface* b = wholeTarget_.surface;
        int worst = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const uint8_t*>(a->pixels) + static_cast<size_t>(y) * a->pitch;
            const auto* rb = static_cast<const uint8_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch;
            if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4u) == 0) continue;
            for (int i = 0; i < a->w * 4; ++i) worst = std::max(worst, std::abs(ra[i] - rb[i]));
        }
        return worst;
    }

    Target partialTarget_, wholeTarget_;
    engine::sdl::SdlRenderer partial_, whole_;
    int frames_ = 0, partialFrames_ = 0, worst_ = 0, worstFrame_ = 0;
};

struct Game {
    engine::Registry registry;
    engine::Assets assets{SMOULDER_ASSETS_DIR};
    engine::SceneFiles scenes{assets};
    std::unique_ptr<engine::SettingsStore> settings = engine::makeMemorySettings();
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::MediaSystems> media;
    std::unique_ptr<Twin> twin;

    Game() {
        engine::registerMediaComponents(registry);
        game::registerGameComponents(registry);
        device.screen = {270, 480};
        engine = std::make_unique<engine::Engine>(registry, *settings, device);
        engine->setAssets(&assets);
        engine->setSceneProvider(&scenes);
        engine->log().setStderr(false);
        media = std::make_unique<engine::MediaSystems>(*engine);
        twin = std::make_unique<Twin>(270, 480, assets, engine->log());
        media->setRenderBackend(twin.get());
    }
    ~Game() { media->setRenderBackend(nullptr); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60.0f, true);
    }
    void pointer(engine::PointerInput::Kind kind, const std::string& path) {
        engine::GameObject* o = engine->find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* rect = o->getComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        Vec2 c[4];
        rect->screenCorners(c);
        engine->input().pushPointer({kind, (c[0] + c[1] + c[2] + c[3]) * 0.25f});
    }
};

TEST(PartialRedraw, TheGameScenesComeOutAsIfDrawnWhole) {
    using K = engine::PointerInput::Kind;
    struct Case {
        const char* name;
        int scene;
        const char* button;  // held for a while, then let go (nullptr: nothing pressed)
        int puffs;
        bool mostlyPartial;  // whether many of its frames change only in places
    };
    const Case cases[] = {
        {"menu", 0, nullptr, 0, false},
        {"smoking", 2, "Canvas/Inhale", 1, true},
        {"vape", 4, "Canvas/VapeButton", 3, false},
        {"rolling", 1, nullptr, 0, true},
        {"gadgets", 3, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        Game g;
        g.engine->loadScene(c.scene);
        g.frames(90);
        for (int puff = 0; puff < c.puffs; ++puff) {
            g.pointer(K::Down, c.button);
            g.frames(puff + 1 < c.puffs ? 20 : 90);
            g.pointer(K::Up, c.button);
            g.frames(10);
        }
        g.frames(90);
        EXPECT_LE(g.twin->worst(), kTolerance) << c.name << ": frame " << g.twin->worstFrame();
        // The comparison only means something where frames were drawn in part.
        if (c.mostlyPartial) {
            EXPECT_GT(g.twin->partialFrames(), g.twin->frames() / 4) << c.name;
        }
    }
}

// A quad over `r` (screen pixels), untextured when `sprite` is empty; turned by `turn` radians
// about its centre.
DrawCommand quad(Rect r, Color color, const std::string& sprite = "", float turn = 0) {
    DrawCommand c;
    c.mesh.sprite = sprite;
    c.mesh.rasterSize = {r.w, r.h};
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    auto at = [&](float x, float y) {
        const Vec2 d{x - centre.x, y - centre.y};
        return Vec2{centre.x + d.x * std::cos(turn) - d.y * std::sin(turn),
                    centre.y + d.x * std::sin(turn) + d.y * std::cos(turn)};
    };
    c.mesh.vertices = {{at(r.x, r.y + r.h), color, {0, 0}},
                       {at(r.x + r.w, r.y + r.h), color, {1, 0}},
                       {at(r.x + r.w, r.y), color, {1, 1}},
                       {at(r.x, r.y), color, {0, 1}}};
    c.mesh.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

DrawCommand text(Rect r, const std::string& s, Color color) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.text.text = s;
    c.text.rect = r;
    c.text.fontSize = 20;
    c.text.color = color;
    return c;
}

// A panel coming up over a still scene adds commands at the end of an unchanged list: only they
// are drawn, over the picture kept, and it must come out as the whole list drawn again; so must
// the frames after it, when the panel changes, grows and goes.
TEST(PartialRedraw, CommandsAddedAtTheEndAreDrawnOverTheKeptPicture) {
    const engine::Assets assets{SMOULDER_ASSETS_DIR};
    engine::Log log;
    log.setStderr(false);
    Twin twin(270, 480, assets, log);
    const Color white = Color::white();
    const std::vector<DrawCommand> scene = {
        quad({0, 0, 270, 480}, {0.3f, 0.2f, 0.15f, 1}),
        quad({-30.5f, 60.25f, 200.5f, 200.5f}, white, "tile_pipe"),     // off the edge
        quad({150, 250, 90.7f, 120.3f}, {1, 1, 1, 0.8f}, "tile_vape"),  // scaled, faded
        quad({60, 300, 100, 100}, white, "tile_roll", 0.4f),            // turned
        quad({20, 20, 230, 30}, {1, 0.5f, 0.1f, 0.35f}),
        text({0, 420, 270, 40}, "Pipe Corner", white),
    };
    std::vector<DrawCommand> moved = scene;
    moved[2] = quad({152, 247, 90.7f, 120.3f}, {1, 1, 1, 0.8f}, "tile_vape");
    auto withPanel = [&](const std::string& count, bool badge, const std::vector<DrawCommand>& under) {
        std::vector<DrawCommand> list = under;
        list.push_back(quad({0, 0, 270, 480}, {0, 0, 0, 0.72f}));
        list.push_back(quad({15.6f, 56.4f, 238.8f, 367.2f}, {1, 0.7f, 0.28f, 0.7f}));
        list.push_back(quad({17.1f, 57.9f, 235.8f, 364.2f}, {0.13f, 0.086f, 0.059f, 0.98f}));
        list.push_back(quad({77, 220, 116, 116}, white, "tile_pipe"));
        list.push_back(text({17, 150, 236, 40}, "Pack a pipe", {1, 0.7f, 0.28f, 1}));
        list.push_back(text({200, 380, 40, 30}, count, white));
        if (badge) list.push_back(quad({30.3f, 390.6f, 40, 24}, {1, 0.7f, 0.28f, 1}));
        return list;
    };
    struct Step {
        const char* what;
        std::vector<DrawCommand> list;
        bool inPart;  // drawn in part: only what came or changed, not the whole target
    };
    const Step steps[] = {
        {"the scene", scene, false},
        {"the panel comes up", withPanel("5", false, scene), true},
        {"its count changes", withPanel("4", false, scene), true},
        {"a badge is added", withPanel("4", true, scene), true},
        {"the panel goes", scene, false},
        {"it comes up again", withPanel("3", false, scene), true},
        {"the panel goes again", scene, false},
        {"it comes up as the scene moves", withPanel("3", false, moved), false},
    };
    for (const Step& step : steps) {
        twin.draw(step.list, {0, 0, 0, 1});
        EXPECT_EQ(twin.worst(), 0) << step.what;
        EXPECT_TRUE(twin.partial().drewLastFrame()) << step.what;
        EXPECT_EQ(!twin.partial().changedRects().empty(), step.inPart) << step.what;
    }
    // The badge alone was drawn and shown: a rectangle about its size, not the screen.
    twin.draw(withPanel("4", false, scene), {0, 0, 0, 1});
    twin.draw(withPanel("4", true, scene), {0, 0, 0, 1});
    ASSERT_EQ(twin.partial().changedRects().size(), 1u);
    const SDL_Rect shown = twin.partial().changedRects()[0];
    EXPECT_LE(shown.w * shown.h, 50 * 34);
    EXPECT_EQ(twin.worst(), 0);
}

}  // namespace
