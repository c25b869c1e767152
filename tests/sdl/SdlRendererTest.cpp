// The offscreen renderer fed draw lists directly: clip rects and blending in engine screen space,
// text alignment, sprite pixels read from code, unreadable sprites, and repeatable output.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>

#include "SdlTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/sdl/Sdl.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SpriteCache.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::Rect;
using engine::Vec2;
using sdltest::Rgb;

constexpr float kSize = 64;

// A quad over `r` (engine screen pixels), untextured when `sprite` is empty.
DrawCommand quad(Rect r, Color color, const std::string& sprite = "", bool additive = false) {
    DrawCommand c;
    c.mesh.sprite = sprite;
    c.mesh.rasterSize = {r.w, r.h};
    c.mesh.vertices = {{{r.x, r.y + r.h}, color, {0, 0}},
                       {{r.x + r.w, r.y + r.h}, color, {1, 0}},
                       {{r.x + r.w, r.y}, color, {1, 1}},
                       {{r.x, r.y}, color, {0, 1}}};
    c.mesh.indices = {0, 1, 2, 0, 2, 3};
    c.mesh.additive = additive;
    return c;
}

DrawCommand text(const std::string& s, Rect r, engine::TextAlign align) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.text.text = s;
    c.text.rect = r;
    c.text.fontSize = 16;
    c.text.color = Color::white();
    c.text.align = align;
    return c;
}

struct Offscreen {
    engine::Assets assets{std::filesystem::path(SMOULDER_TEST_DATA_DIR) / "sdl"};
    engine::Log log;
    std::vector<std::string> warnings;
    std::unique_ptr<engine::sdl::OffscreenRenderer> screen;

    explicit Offscreen(Vec2 size = {kSize, kSize}) {
        log.setStderr(false);
        log.addSink([this](engine::LogLevel level, const std::string& t) {
            if (level != engine::LogLevel::Info) warnings.push_back(t);
        });
        screen = engine::sdl::makeOffscreenRenderer(assets, log, size);
    }
    sdltest::Png draw(const std::vector<DrawCommand>& commands, Color clear, const std::string& name) {
        screen->draw(commands, clear);
        const auto file = sdltest::tempPng(name);
        EXPECT_TRUE(screen->savePng(file));
        sdltest::Png png(file);
        std::filesystem::remove(file);
        return png;
    }
};

const Color kBlack{0, 0, 0, 1};

// A software renderer drawing into a small surface of its own, with the test sprites.
struct SoftwareTarget {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    engine::Assets assets{std::filesystem::path(SMOULDER_TEST_DATA_DIR) / "sdl"};
    engine::Log log;

    explicit SoftwareTarget(int side = 8, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, format)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
};

TEST(SdlRenderer, ClipRectIsInScreenSpaceWithTheOriginBottomLeft) {
    Offscreen o;
    DrawCommand full = quad({0, 0, kSize, kSize}, {1, 0, 0, 1});
    full.mesh.clip = Rect{8, 40, 20, 12};  // near the top of the screen
    const sdltest::Png png = o.draw({full}, kBlack, "clip");
    EXPECT_TRUE(sdltest::near(png.at({15, 45}), {255, 0, 0})) << sdltest::show(png.at({15, 45}));
    for (Vec2 outside : {Vec2{15, 15}, Vec2{4, 45}, Vec2{32, 45}, Vec2{15, 56}, Vec2{15, 36}})
        EXPECT_TRUE(sdltest::near(png.at(outside), {0, 0, 0})) << outside.x << ", " << outside.y;

    DrawCommand none = quad({0, 0, kSize, kSize}, {1, 0, 0, 1});
    none.mesh.clip = Rect{8, 40, 0, 12};  // an empty clip shows nothing, not everything
    EXPECT_TRUE(sdltest::near(o.draw({none}, kBlack, "empty-clip").at({15, 45}), {0, 0, 0}));
}

// Coordinates with nowhere to go (NaN, infinite, absurdly far) skip their command; the
// commands around them still draw.
TEST(SdlRenderer, NonFiniteCoordinatesSkipTheirCommandOnly) {
    Offscreen o;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<DrawCommand> commands = {quad({0, 0, kSize, kSize}, {1, 0, 0, 1})};
    for (Rect bad : {Rect{nan, 0, 10, 10}, Rect{0, 0, inf, 10}, Rect{-1e30f, 0, 10, 10}}) {
        commands.push_back(quad(bad, {0, 1, 0, 1}));
        DrawCommand clipped = quad({0, 0, kSize, kSize}, {0, 0, 1, 1});
        clipped.mesh.clip = bad;
        commands.push_back(clipped);
        commands.push_back(text("x", bad, engine::TextAlign::Left));
    }
    DrawCommand nanFont = text("x", {0, 0, kSize, kSize}, engine::TextAlign::Left);
    nanFont.text.fontSize = nan;
    commands.push_back(nanFont);
    const sdltest::Png png = o.draw(commands, kBlack, "non-finite");
    for (Vec2 at : {Vec2{2, 2}, Vec2{32, 32}, Vec2{60, 60}})
        EXPECT_TRUE(sdltest::near(png.at(at), {255, 0, 0})) << sdltest::show(png.at(at));
}

TEST(SdlRenderer, NormalBlendMixesAndAdditiveAdds) {
    struct Case {
        const char* name;
        Color tint;
        bool additive;
        Rgb expected;  // over a 0.2 grey background
    };
    const Case cases[] = {
        {"opaque", {0.5f, 0, 0, 1}, false, {128, 0, 0}},
        {"half transparent", {1, 1, 1, 0.5f}, false, {153, 153, 153}},
        {"additive", {0.5f, 0, 0, 1}, true, {179, 51, 51}},
    };
    for (const Case& c : cases) {
        Offscreen o;
        const sdltest::Png png =
            o.draw({quad({0, 0, kSize, kSize}, c.tint, "white", c.additive)}, {0.2f, 0.2f, 0.2f, 1}, c.name);
        EXPECT_TRUE(sdltest::near(png.at({32, 32}), c.expected, 4))
            << c.name << ": got " << sdltest::show(png.at({32, 32}));
    }
}

// The ink's horizontal extent in the given band of rows.
std::pair<int, int> inkColumns(const sdltest::Png& png, float y0, float y1) {
    int lo = png.width(), hi = -1;
    for (int x = 0; x < png.width(); ++x)
        for (float y = y0; y < y1; y += 1)
            if (png.at({static_cast<float>(x), y}).r > 128) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

TEST(SdlRenderer, TextIsAlignedInsideItsRect) {
    Offscreen o({200, 60});
    const Rect rect{20, 10, 160, 40};
    struct Case {
        engine::TextAlign align;
        float expectedCenter;  // of the ink, pixels
    };
    for (Case c : {Case{engine::TextAlign::Left, -1}, Case{engine::TextAlign::Center, 100},
                   Case{engine::TextAlign::Right, -1}}) {
        const sdltest::Png png = o.draw({text("MMM", rect, c.align)}, kBlack, "text");
        const auto [lo, hi] = inkColumns(png, rect.y, rect.y + rect.h);
        ASSERT_LT(lo, hi) << "no text drawn";
        EXPECT_LT(hi - lo, 100);  // the run is far narrower than the rect
        switch (c.align) {
            case engine::TextAlign::Left:
                EXPECT_NEAR(lo, rect.x, 4);
                break;
            case engine::TextAlign::Right:
                EXPECT_NEAR(hi, rect.x + rect.w, 4);
                break;
            case engine::TextAlign::Center:
                EXPECT_NEAR((lo + hi) / 2.0, c.expectedCenter, 3);
                break;
        }
        // Vertically centred: nothing above or below the rect.
        EXPECT_GT(inkColumns(png, rect.y + 15, rect.y + 25).second, 0);
        EXPECT_LT(inkColumns(png, 0, rect.y).second, 0);
        EXPECT_LT(inkColumns(png, rect.y + rect.h, 60).second, 0);
    }
}

// The sprite's quadrants (red, blue over white, yellow) must come out where the uv puts them,
// whether the quad is copied as a rectangle or filled as triangles (rotated, or a texture window
// that falls between texels).
TEST(SdlRenderer, TextureCoordinatesPlaceTheSpriteOnEveryDrawingPath) {
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, yellow{255, 255, 0};
    struct Case {
        const char* name;
        Vec2 uvTopLeft, uvBottomRight;
        bool rotate90;  // a quarter turn counter-clockwise
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"plain", {0, 0}, {1, 1}, false, red, blue, white, yellow},
        {"flipped across", {1, 0}, {0, 1}, false, blue, red, yellow, white},
        {"flipped up", {0, 1}, {1, 0}, false, white, yellow, red, blue},
        {"window off the texel grid", {0.013f, 0.013f}, {0.987f, 0.987f}, false, red, blue, white, yellow},
        {"quarter turn", {0, 0}, {1, 1}, true, blue, yellow, red, white},
    };
    for (const Case& c : cases) {
        Offscreen o;
        DrawCommand q = quad({12, 12, 40, 40}, Color::white(), "quadrants");
        auto& v = q.mesh.vertices;  // top-left, top-right, bottom-right, bottom-left
        v[0].uv = c.uvTopLeft, v[2].uv = c.uvBottomRight;
        v[1].uv = {c.uvBottomRight.x, c.uvTopLeft.y}, v[3].uv = {c.uvTopLeft.x, c.uvBottomRight.y};
        if (c.rotate90) {  // each corner takes the next one's texture coordinate
            const Vec2 first = v[0].uv;
            for (int i = 0; i < 3; ++i) v[static_cast<size_t>(i)].uv = v[static_cast<size_t>(i + 1)].uv;
            v[3].uv = first;
        }
        const sdltest::Png png = o.draw({q}, kBlack, "uv");
        const std::pair<Vec2, Rgb> probes[] = {{{20, 44}, c.topLeft},
                                               {{44, 44}, c.topRight},
                                               {{20, 20}, c.bottomLeft},
                                               {{44, 20}, c.bottomRight}};
        for (const auto& [at, expected] : probes)
            EXPECT_TRUE(sdltest::near(png.at(at), expected))
                << c.name << " at (" << at.x << ", " << at.y << "): got " << sdltest::show(png.at(at));
        EXPECT_TRUE(sdltest::near(png.at({8, 32}), {0, 0, 0})) << c.name;  // nothing outside the quad
    }
}

TEST(SdlRenderer, LoadPixelsGivesRgbaRowsTopFirst) {
    Offscreen o;
    auto pixels = o.screen->loadPixels("two_tone", 10, 10);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width, 10);
    ASSERT_EQ(pixels->height, 10);
    ASSERT_EQ(pixels->rgba.size(), 400u);
    const auto px = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 10 + static_cast<size_t>(x)) * 4;
        return std::vector<int>{pixels->rgba[i], pixels->rgba[i + 1], pixels->rgba[i + 2],
                                pixels->rgba[i + 3]};
    };
    EXPECT_EQ(px(5, 1), (std::vector<int>{255, 0, 0, 255}));  // the red top
    EXPECT_EQ(px(5, 8), (std::vector<int>{0, 0, 255, 255}));  // the blue bottom
}

TEST(SdlRenderer, UnreadableSpritesWarnOncePerNameAndDrawNothing) {
    Offscreen o;
    const std::vector<DrawCommand> frame = {
        quad({0, 0, 32, 64}, Color::white(), "no_such_sprite"),
        quad({32, 0, 32, 64}, Color::white(), "broken"),
        quad({0, 0, 8, 8}, Color::white(), "white"),
    };
    o.draw(frame, kBlack, "broken-1");
    const sdltest::Png png = o.draw(frame, kBlack, "broken-2");
    EXPECT_FALSE(o.screen->loadPixels("no_such_sprite", 4, 4));
    ASSERT_EQ(o.warnings.size(), 2u);
    EXPECT_NE(o.warnings[0].find("no_such_sprite"), std::string::npos) << o.warnings[0];
    EXPECT_NE(o.warnings[1].find("broken"), std::string::npos) << o.warnings[1];
    EXPECT_TRUE(sdltest::near(png.at({20, 40}), {0, 0, 0}));
    EXPECT_TRUE(sdltest::near(png.at({48, 40}), {0, 0, 0}));
    EXPECT_TRUE(sdltest::near(png.at({4, 4}), {255, 255, 255}));  // the good one still draws
}

TEST(SdlRenderer, SameFrameGivesByteIdenticalPngs) {
    const std::vector<DrawCommand> frame = {
        quad({3.3f, 5.1f, 40.2f, 30.7f}, {0.9f, 0.5f, 0.1f, 0.8f}, "two_tone"),
        quad({10, 10, 30, 30}, {0.2f, 0.4f, 1, 0.6f}, "white", true),
        text("Smoulder", {0, 20, 64, 20}, engine::TextAlign::Center),
    };
    std::vector<std::string> bytes;
    for (int run = 0; run < 2; ++run) {
        Offscreen o;
        o.screen->draw(frame, {0.1f, 0.1f, 0.1f, 1});
        const auto file = sdltest::tempPng("same-" + std::to_string(run));
        ASSERT_TRUE(o.screen->savePng(file));
        std::string content(static_cast<size_t>(std::filesystem::file_size(file)), '\0');
        std::ifstream(file, std::ios::binary)
            .read(content.data(), static_cast<std::streamsize>(content.size()));
        bytes.push_back(content);
        std::filesystem::remove(file);
    }
    EXPECT_FALSE(bytes[0].empty());
    EXPECT_EQ(bytes[0], bytes[1]);
}

int widthOf(SDL_Texture* t) {
    int w = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr);
    return w;
}

// A raster serves sizes up to about a fifth smaller than itself and never a larger one, so a
// sprite is never drawn blown up from a smaller raster.
TEST(SdlSpriteCache, NearbySizesShareARasterAndLargerOnesGetTheirOwn) {
    SoftwareTarget on;
    ASSERT_NE(on.renderer, nullptr);
    engine::sdl::SpriteCache cache(on.renderer, on.assets, on.log);
    SDL_Texture* first = cache.texture("two_tone", {40, 40});
    EXPECT_EQ(widthOf(first), 40);
    EXPECT_EQ(cache.texture("two_tone", {36.5f, 36.5f}), first);
    EXPECT_EQ(cache.texture("two_tone", {39.9999f, 40.0001f}), first);
    SDL_Texture* larger = cache.texture("two_tone", {41, 41});
    EXPECT_NE(larger, first);
    EXPECT_EQ(widthOf(larger), 41);
    EXPECT_NE(cache.texture("two_tone", {30, 30}), first);  // too far below 40
    EXPECT_EQ(cache.texture("two_tone", {40, 40}), first);
    EXPECT_EQ(cache.texture("two_tone", {20, 40}), first);  // the taller side decides
}

// A sprite that grows over a few frames (a panel popping in) keeps only the raster it is drawn
// with now of those made for its own sizes; sizes drawn in the same frame are all kept.
TEST(SdlSpriteCache, AGrowingSpriteLetsGoOfItsSmallerRasters) {
    SoftwareTarget on;
    ASSERT_NE(on.renderer, nullptr);
    engine::sdl::SpriteCache cache(on.renderer, on.assets, on.log);
    auto bytes = [](SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
    };
    SDL_Texture* last = nullptr;
    for (float side : {20.0f, 40.0f}) {
        cache.nextFrame();
        ASSERT_NE(last = cache.texture("two_tone", {side, side}), nullptr);
    }
    EXPECT_EQ(cache.bytes(), bytes(last));
    cache.nextFrame();
    SDL_Texture* small = cache.texture("two_tone", {10, 10});
    SDL_Texture* large = cache.texture("two_tone", {60, 60});
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(cache.texture("two_tone", {10, 10}), small);
    EXPECT_EQ(cache.bytes(), bytes(small) + bytes(large));  // the 40 went, both drawn now stay
}

// The widths a changing size is drawn from: each serves every width down to the one below it,
// four to a doubling, so a sweep from 38 to 480 pixels needs about fifteen.
TEST(SdlSpriteCache, AnimatedWidthsAreFewAndEachServesTheWidthsBelowIt) {
    std::set<int> used;
    for (int w = 1; w <= 2000; ++w) {
        const int a = engine::sdl::animatedWidth(w);
        ASSERT_TRUE(engine::sdl::rasterFits(a, w)) << w << " from " << a;
        if (w >= 38 && w <= 480) used.insert(a);
    }
    EXPECT_LE(used.size(), 16u);
    EXPECT_EQ(engine::sdl::animatedWidth(8), 8);
}

// A panel popping in and out, frame by frame: while its size changes it is drawn from the
// animated widths (never a raster below its size), the same ones each time it opens and
// closes; once it stands still it gets a raster of its own width, as a still picture has.
TEST(SdlSpriteCache, ASizeOnTheMoveIsDrawnFromAFewWidthsAndAStillOneFromItsOwn) {
    SoftwareTarget on;
    ASSERT_NE(on.renderer, nullptr);
    engine::sdl::SpriteCache cache(on.renderer, on.assets, on.log);
    std::set<int> widths;
    auto frame = [&](int side) {
        cache.nextFrame();
        SDL_Texture* t = cache.texture("two_tone", {static_cast<float>(side), static_cast<float>(side)});
        EXPECT_NE(t, nullptr);
        const int w = t ? widthOf(t) : 0;
        EXPECT_TRUE(engine::sdl::rasterFits(w, side)) << side << " drawn from " << w;
        widths.insert(w);
        return w;
    };
    auto sweep = [&](int from, int to) {
        const int step = from < to ? 6 : -6;
        for (int side = from; (to - side) * step > 0; side += step) frame(side);
        frame(to);
    };
    sweep(38, 480);
    EXPECT_LE(widths.size(), 18u);  // the first frames' own widths, then the animated ones
    // Still: the raster a fresh cache makes for that size.
    engine::sdl::SpriteCache fresh(on.renderer, on.assets, on.log);
    const int own = widthOf(fresh.texture("two_tone", {480, 480}));
    frame(480);
    EXPECT_EQ(frame(480), own);
    sweep(474, 38);
    sweep(44, 480);
    frame(480);
    // Closing and opening it again makes and drops no raster at any frame.
    const size_t held = cache.bytes();
    size_t changes = 0;
    auto after = [&](int side) {
        frame(side);
        changes += cache.bytes() != held;
    };
    for (int side = 474; side > 38; side -= 6) after(side);
    for (int side = 38; side < 480; side += 6) after(side);
    after(480);
    after(480);
    EXPECT_EQ(changes, 0u);
    EXPECT_EQ(frame(480), own);
}

// A cloud of large soft particles is blended at a lower resolution and scaled up: the same
// picture as the particles drawn one by one, within a few steps of a channel (the grid's
// rounding, and SDL's own which darkens many faint layers a little), nowhere a block or a seam,
// and the same whether the frame is drawn whole or in part.
TEST(SdlRenderer, ACloudBlendedAtALowerResolutionLooksLikeItsParticlesDrawnOneByOne) {
    const Vec2 size{240, 200};
    auto cloud = [](bool asCloud, float shift) {
        DrawCommand c;
        c.mesh.sprite = "soft";
        c.mesh.rasterSize = {200, 200};
        c.mesh.cloud = asCloud;
        const Color tint{0.95f, 0.9f, 0.8f, 0.35f};
        for (int i = 0; i < 9; ++i) {
            const float x = 10 + shift + 12.0f * i, y = 5 + 9.0f * (i % 4), s = 110 + 8.0f * i;
            const int b = static_cast<int>(c.mesh.vertices.size());
            c.mesh.vertices.push_back({{x, y + s}, tint, {0, 0}});
            c.mesh.vertices.push_back({{x + s, y + s}, tint, {1, 0}});
            c.mesh.vertices.push_back({{x + s, y}, tint, {1, 1}});
            c.mesh.vertices.push_back({{x, y}, tint, {0, 1}});
            for (int k : {0, 1, 2, 0, 2, 3}) c.mesh.indices.push_back(b + k);
        }
        return c;
    };
    const DrawCommand backdrop = quad({0, 0, size.x, size.y}, {0.1f, 0.15f, 0.4f, 1});
    Offscreen one(size), low(size), moved(size);
    const sdltest::Png want = one.draw({backdrop, cloud(false, 0)}, kBlack, "cloud-each");
    const sdltest::Png got = low.draw({backdrop, cloud(true, 0)}, kBlack, "cloud-low");
    moved.draw({backdrop, cloud(true, -30)}, kBlack, "cloud-before");
    const sdltest::Png part = moved.draw({backdrop, cloud(true, 0)}, kBlack, "cloud-part");
    int worst = 0, worstPart = 0;
    for (float y = 0.5f; y < size.y; y += 1)
        for (float x = 0.5f; x < size.x; x += 1) {
            const auto a = want.at({x, y}), b = got.at({x, y}), c = part.at({x, y});
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worstPart = std::max({worstPart, std::abs(c.r - b.r), std::abs(c.g - b.g), std::abs(c.b - b.b)});
        }
    EXPECT_LE(worst, 12);
    EXPECT_EQ(worstPart, 0);
    EXPECT_TRUE(low.warnings.empty());
    EXPECT_GT(got.at({120, 80}).r, 150);  // the cloud is there, bright where it is thick
    EXPECT_LT(got.at({235, 195}).r, 40);  // and not where no particle reaches
}

// A raster a pixel wider than its quad (its width was rounded up) is copied texel for texel:
// scaled down it would lose a column of one-pixel stripes.
TEST(SdlRenderer, ARasterWithinAPixelOfItsQuadIsNotScaled) {
    Offscreen o({64, 16});
    DrawCommand made = quad({4, 4, 41, 8}, Color::white(), "stripes");
    o.draw({made}, kBlack, "stripes-made");  // the 41-pixel raster
    DrawCommand q = quad({4.3f, 4, 40.4f, 8}, Color::white(), "stripes");
    const sdltest::Png png = o.draw({q}, kBlack, "stripes");
    int first = 0;
    while (first < 64 && png.at({static_cast<float>(first), 8}).r < 128) ++first;
    ASSERT_LT(first, 8);
    for (int x = first; x < first + 41; ++x) {
        const bool white = (x - first) % 2 == 0;
        EXPECT_EQ(png.at({static_cast<float>(x), 8}).r > 128, white) << "column " << x;
    }
}

// Large translucent rasters laid over the picture with a tint and a fade (full-screen flashes,
// glows), and translucent filled rectangles (a panel's dim and card), are blended or added by the
// renderer itself into a software target: the pixels must be SDL's own, whether the raster or
// rectangle covers the target, runs off it, is clipped, stretched or cut between pixels, and
// whatever lies under it, on a target with alpha and on one without.
TEST(SdlRenderer, OverlaysBlendedIntoTheTargetAreSdlsOwnPixels) {
    constexpr int kSide = 520;  // past the size at which a raster keeps its alpha for this
    const float side = static_cast<float>(kSide);
    auto overlay = [side](Vec2 at, Color tint, const char* sprite = "soft", bool additive = false) {
        return quad({at.x, at.y, side, side}, tint, sprite, additive);
    };
    // Stretched from a raster of the target's size: scaled as it is laid.
    auto stretched = [side](Rect r, Color tint, const char* sprite, bool additive) {
        DrawCommand c = quad(r, tint, sprite, additive);
        c.mesh.rasterSize = {side, side};
        return c;
    };
    DrawCommand clipped = overlay({0, 0}, {0.5f, 1, 0.25f, 1});
    clipped.mesh.clip = Rect{100, 140, 211, 97};
    DrawCommand clippedFill = quad({90.5f, 100, 250, 250}, {0.3f, 0.9f, 0.6f, 0.6f});
    clippedFill.mesh.clip = Rect{120, 133, 101, 77};
    const std::vector<DrawCommand> frame = {
        quad({0, 0, side, side}, Color::white(), "quadrants"),
        overlay({0, 0}, {1, 0.8f, 0.6f, 0.45f}),
        overlay({0, 0}, {0.7f, 0.9f, 1, 0.3f}),  // a second one over the same pixels
        quad({200, 200, 60, 60}, {0.2f, 0.6f, 0.9f, 0.5f}),
        overlay({-37, 23}, {1, 1, 1, 0.8f}),  // off the target's edge
        clipped,
        overlay({0, 0}, {1, 1, 1, 0.8f}, "glow", true),    // a glow of many colours, added
        overlay({11, -5}, {0.9f, 0.7f, 1, 0.6f}, "glow"),  // and blended
        overlay({0, 0}, {1, 0.5f, 0.5f, 0.7f}, "soft", true),
        stretched({20.6f, 30.2f, 470.3f, 380.9f}, {1, 1, 1, 0.7f}, "glow", true),
        stretched({3, 0, 517, 333}, {0.6f, 0.8f, 1, 0.5f}, "soft", false),
        quad({0, 0, side, side}, {0, 0, 0, 0.72f}),                    // a dim over everything
        quad({37.6f, 50.3f, 401.7f, 299.5f}, {1, 0.7f, 0.28f, 0.7f}),  // cut between pixels
        quad({40.2f, 52.9f, 395.1f, 293.4f}, {0.13f, 0.086f, 0.059f, 0.98f}),
        quad({-20.5f, 480.25f, 90, 90}, {1, 0.48f, 0.1f, 0.08f}),  // off two edges
        quad({300, 10, 2, 0.4f}, {1, 1, 1, 0.5f}),                 // thinner than a pixel
        clippedFill,
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SoftwareTarget sdl(kSide, format), own(kSide, format);
        engine::sdl::SdlRenderer bySdl(sdl.renderer, sdl.assets, sdl.log);
        engine::sdl::SdlRenderer byHand(own.renderer, own.assets, own.log);
        SDL_Surface* target = own.surface;
        byHand.setTargetSurface([target] { return target; });
        bySdl.draw(frame, kBlack);
        byHand.draw(frame, kBlack);
        int differing = 0;
        for (int y = 0; y < kSide; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const char*>(sdl.surface->pixels) +
                                                              y * sdl.surface->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const char*>(own.surface->pixels) +
                                                              y * own.surface->pitch);
            for (int x = 0; x < kSide; ++x) differing += a[x] != b[x];
        }
        EXPECT_EQ(differing, 0) << SDL_GetPixelFormatName(format);
        const auto* centre = reinterpret_cast<const uint32_t*>(static_cast<const char*>(own.surface->pixels) +
                                                               kSide / 2 * own.surface->pitch);
        EXPECT_NE(centre[kSide / 2] & 0xffffffu, 0u);  // something was drawn at all
    }
}

// Leaving a scene leaves its sprites undrawn: past the working budget they are let go after a
// while, and what is still drawn stays.
TEST(SdlSpriteCache, TexturesNoLongerDrawnAreReleasedPastTheWorkingBudget) {
    SoftwareTarget on;
    ASSERT_NE(on.renderer, nullptr);
    const size_t budget = 100u * 100u * 4u;  // one 100x100 raster
    engine::sdl::SpriteCache cache(on.renderer, on.assets, on.log, 64u << 20, budget);
    using Cache = engine::sdl::SpriteCache;
    cache.nextFrame();
    ASSERT_NE(cache.texture("two_tone", {100, 100}), nullptr);  // the old scene's
    ASSERT_NE(cache.texture("white", {100, 100}), nullptr);
    for (uint64_t f = 0; f < Cache::kIdleFrames; ++f) {
        cache.nextFrame();
        cache.texture("white", {100, 100});  // the new scene draws only this
    }
    EXPECT_EQ(cache.bytes(), 2 * budget);  // not yet: it was drawn too recently
    cache.nextFrame();
    cache.texture("white", {100, 100});
    cache.nextFrame();
    EXPECT_EQ(cache.bytes(), budget);  // the undrawn one went, the drawn one stayed
    SDL_Texture* white = cache.texture("white", {100, 100});
    EXPECT_NE(white, nullptr);
    for (uint64_t f = 0; f < 3 * Cache::kIdleFrames; ++f) cache.nextFrame();
    EXPECT_EQ(cache.bytes(), budget);  // within the budget nothing needs to go
}

// An idle screen draws the same list again and again: only a change, or a window that lost its
// picture, is drawn; the rest is left to what the target already holds.
TEST(SdlRenderer, AFrameIdenticalToTheLastIsNotDrawnAgain) {
    SoftwareTarget on(16);
    ASSERT_NE(on.renderer, nullptr);
    engine::sdl::SdlRenderer drawer(on.renderer, on.assets, on.log);
    const std::vector<DrawCommand> red = {quad({0, 0, 16, 16}, {1, 0, 0, 1})};
    const std::vector<DrawCommand> green = {quad({0, 0, 16, 16}, {0, 1, 0, 1})};
    auto drew = [&](const std::vector<DrawCommand>& list, Color clear = kBlack) {
        drawer.draw(list, clear);
        return drawer.drewLastFrame();
    };
    EXPECT_TRUE(drew(red));
    EXPECT_FALSE(drew(red));
    EXPECT_TRUE(drew(green));
    EXPECT_TRUE(drew(green, {0, 0, 1, 1}));  // the clear colour is part of the picture
    drawer.invalidate();
    EXPECT_TRUE(drew(green, {0, 0, 1, 1}));
    EXPECT_FALSE(drew(green, {0, 0, 1, 1}));
    // What an unchanged frame leaves is the last picture drawn.
    Uint32 pixel = 0;
    const SDL_Rect one{8, 8, 1, 1};
    SDL_RenderReadPixels(on.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    EXPECT_EQ(pixel, 0xff00ff00u);
}

// A scene's first frame asks for many rasters at once: they are made side by side, and are
// the very textures the frame then draws with.
TEST(SdlSpriteCache, PrefetchedRastersAreTheOnesDrawn) {
    SoftwareTarget on;
    ASSERT_NE(on.renderer, nullptr);
    std::vector<std::string> warnings;
    on.log.setStderr(false);
    on.log.addSink([&](engine::LogLevel, const std::string& t) { warnings.push_back(t); });
    engine::sdl::SpriteCache cache(on.renderer, on.assets, on.log);
    const std::string names[] = {"two_tone", "white", "quadrants", "no_such_sprite"};
    std::vector<engine::sdl::SpriteCache::Want> wants;
    for (const std::string& n : names) wants.push_back({&n, {50, 50}});
    wants.push_back({&names[0], {48, 48}});  // near enough to share the first raster
    cache.prefetch(wants);
    const size_t bytes = cache.bytes();
    EXPECT_EQ(bytes, 3u * 50u * 50u * 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(cache.texture(names[i], {50, 50}), nullptr) << names[i];
    EXPECT_EQ(cache.texture(names[0], {48, 48}), cache.texture(names[0], {50, 50}));
    EXPECT_EQ(cache.bytes(), bytes);  // nothing rasterised twice
    EXPECT_EQ(cache.texture("no_such_sprite", {50, 50}), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
}

// A panel that shows later has its SVG rasterised ahead on the cache's worker; the raster stays
// through the idle releases until it is drawn, and drawing it then rasterises nothing.
TEST(SdlSpriteCache, ARasterMadeAheadWaitsForItsFirstDrawAndCostsTheDrawNothing) {
    SoftwareTarget on;
    ASSERT_NE(on.renderer, nullptr);
    using Cache = engine::sdl::SpriteCache;
    const size_t one = 100u * 100u * 4u;
    Cache cache(on.renderer, on.assets, on.log, 64u << 20, one);  // a working budget of one raster
    cache.nextFrame();
    ASSERT_NE(cache.texture("white", {100, 100}), nullptr);
    const engine::sdl::RasterCounts before = engine::sdl::rasterCounts();
    DrawCommand ahead = quad({0, 0, 100, 100}, Color::white());
    ahead.mesh.sprite = "two_tone";
    ahead.mesh.rasterSize = {100, 100};
    cache.prepare({ahead, ahead});
    cache.setRasterStore(nullptr);  // waits for the worker
    for (uint64_t f = 0; f < 2 * Cache::kIdleFrames; ++f) {
        cache.nextFrame();
        cache.texture("white", {100, 100});
    }
    EXPECT_EQ(cache.bytes(), 2 * one);  // over the budget, and kept for its first draw
    const engine::sdl::RasterCounts made = engine::sdl::rasterCounts();
    EXPECT_EQ(made.made - before.made, 1u);
    EXPECT_EQ(made.madeOnDrawingThread, before.madeOnDrawingThread);
    EXPECT_NE(cache.texture("two_tone", {100, 100}), nullptr);
    EXPECT_EQ(engine::sdl::rasterCounts().made, made.made);
    for (uint64_t f = 0; f < Cache::kIdleFrames + 2; ++f) {  // drawn once, it is an ordinary raster
        cache.nextFrame();
        cache.texture("white", {100, 100});
    }
    EXPECT_EQ(cache.bytes(), one);
}

// A large raster is drawn in bands on several threads: put together, they must be the raster
// made whole (no seam, no row shifted or left blank). The rasteriser steps along each edge from
// where it starts drawing, so just below a band's top an anti-aliased edge may fall a fraction
// of a pixel apart from the whole raster's; nowhere else may a pixel differ by more than rounding.
TEST(SdlSvgBands, BandsMakeTheWholeRaster) {
    const std::string svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="1000" viewBox="0 0 800 1000">)svg"
        R"svg(<defs><radialGradient id="g" cx="50%" cy="40%" r="60%"><stop offset="0%" stop-color="#ffb347"/>)svg"
        R"svg(<stop offset="100%" stop-color="#140e0c" stop-opacity="0.2"/></radialGradient></defs>)svg"
        R"svg(<rect x="0" y="0" width="800" height="1000" fill="url(#g)"/>)svg"
        R"svg(<path d="M0,0 C300,400 500,600 800,1000" fill="none" stroke="#2a160a" stroke-width="1.3"/>)svg"
        R"svg(<ellipse cx="400" cy="500" rx="300" ry="333" fill="none" stroke="#f4efe6" stroke-width="2"/></svg>)svg";
    const int width = 600;
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* whole = IMG_LoadSizedSVG_RW(rw, width, 0);
    SDL_RWclose(rw);
    ASSERT_NE(whole, nullptr);
    auto bands = engine::sdl::SvgBands::of(svg, width);
    ASSERT_TRUE(bands);
    EXPECT_GT(engine::sdl::SvgBands::count(whole->w, whole->h), 1);
    SDL_Surface* banded = bands->makeTarget();
    ASSERT_NE(banded, nullptr);
    ASSERT_EQ(banded->w, whole->w);
    ASSERT_EQ(banded->h, whole->h);
    const int n = 7;  // rows not divisible by it: uneven bands
    for (int band = 0; band < n; ++band) ASSERT_TRUE(bands->draw(band, n, banded)) << band;
    // Compared as drawn, colour times alpha: where alpha is faint the stored colour of a pixel
    // carries the rounding of its coverage many times over, and none of it shows.
    int worst = 0, apart = 0;
    for (int y = 0; y < whole->h; ++y)
        for (int x = 0; x < whole->w; ++x) {
            const auto px = [&](SDL_Surface* s) {
                return static_cast<const Uint8*>(s->pixels) +
                       static_cast<size_t>(y) * static_cast<size_t>(s->pitch) + static_cast<size_t>(x) * 4u;
            };
            const Uint8 *a = px(whole), *b = px(banded);
            int d = std::abs(a[3] - b[3]);
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] * a[3] - b[c] * b[3]) / 255);
            worst = std::max(worst, d);
            if (d > 1) ++apart;
        }
    EXPECT_LE(worst, 40);  // a sixth of a pixel's coverage: a blank or shifted row differs far more
    EXPECT_LT(apart, whole->w * whole->h / 1000);
    SDL_FreeSurface(banded);
    SDL_FreeSurface(whole);
    // A root that is not the plain kind is drawn whole.
    EXPECT_FALSE(engine::sdl::SvgBands::of(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="100">)svg", 60));
}

}  // namespace
