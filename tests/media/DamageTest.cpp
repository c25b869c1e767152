// Damage between two draw lists: every place that changed is covered, places that did not
// change stay out, and many small changes come out as a few rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/media/render/Damage.h"

namespace {

using engine::Color;
using engine::DamageList;
using engine::DrawCommand;
using engine::PixelRect;
using engine::Rect;

constexpr PixelRect kScreen{0, 0, 540, 960};

void addQuad(DrawCommand& c, Rect r, Color color = Color::white()) {
    const int base = static_cast<int>(c.mesh.vertices.size());
    c.mesh.vertices.push_back({{r.x, r.y + r.h}, color, {0, 0}});
    c.mesh.vertices.push_back({{r.x + r.w, r.y + r.h}, color, {1, 0}});
    c.mesh.vertices.push_back({{r.x + r.w, r.y}, color, {1, 1}});
    c.mesh.vertices.push_back({{r.x, r.y}, color, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3}) c.mesh.indices.push_back(base + i);
}

DrawCommand quad(const std::string& sprite, Rect r, Color color = Color::white()) {
    DrawCommand c;
    c.mesh.sprite = sprite;
    c.mesh.rasterSize = {r.w, r.h};
    addQuad(c, r, color);
    return c;
}

std::vector<Rect> boundsOf(const std::vector<DrawCommand>& list) {
    std::vector<Rect> out;
    for (const DrawCommand& c : list) out.push_back(engine::meshBounds(c.mesh));
    return out;
}

std::vector<PixelRect> damage(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after) {
    DamageList d(kScreen);
    d.compare(before, boundsOf(before), after, boundsOf(after));
    return d.rects();
}

bool covered(const std::vector<PixelRect>& rects, Rect r) {
    const PixelRect want = engine::coveringPixels(r).intersection(kScreen);
    // Every pixel of `want` lies in some rectangle.
    for (int y = want.y; y < want.y + want.h; ++y)
        for (int x = want.x; x < want.x + want.w; ++x) {
            const PixelRect px{x, y, 1, 1};
            if (std::none_of(rects.begin(), rects.end(), [&](const PixelRect& d) { return d.contains(px); }))
                return false;
        }
    return true;
}

bool touches(const std::vector<PixelRect>& rects, Rect r) {
    const PixelRect p = engine::coveringPixels(r);
    return std::any_of(rects.begin(), rects.end(), [&](const PixelRect& d) { return d.intersects(p); });
}

int64_t area(const std::vector<PixelRect>& rects) {
    int64_t a = 0;
    for (const PixelRect& r : rects) a += r.area();
    return a;
}

const Rect kBackground{0, 0, 540, 960};
const Rect kCard{40, 600, 200, 120};
const Rect kButton{300, 100, 120, 120};

std::vector<DrawCommand> scene() {
    return {quad("bg", kBackground), quad("card", kCard), quad("button", kButton)};
}

TEST(Damage, AnUnchangedListHasNone) {
    EXPECT_TRUE(damage(scene(), scene()).empty());
}

// Each change must cover where the thing was and where it is now, and leave the rest alone.
TEST(Damage, ChangesCoverTheirOldAndNewPlacesOnly) {
    struct Case {
        const char* name;
        std::vector<DrawCommand> after;
        std::vector<Rect> mustCover;
        Rect untouched;
    };
    const Rect moved{60, 500, 200, 120};
    auto movedCard = scene();
    movedCard[1] = quad("card", moved);
    auto tinted = scene();
    tinted[2] = quad("button", kButton, {1, 1, 1, 0.5f});
    auto resprited = scene();
    resprited[2].mesh.sprite = "button_pressed";
    auto removed = scene();
    removed.erase(removed.begin() + 1);
    auto added = scene();
    const Rect glow{350, 400, 80, 80};
    added.insert(added.begin() + 2, quad("glow", glow));
    const Case cases[] = {
        {"moved", movedCard, {kCard, moved}, kButton},
        {"tinted", tinted, {kButton}, kCard},
        {"new sprite", resprited, {kButton}, kCard},
        {"removed", removed, {kCard}, kButton},
        {"added", added, {glow}, kCard},
    };
    for (const Case& c : cases) {
        const auto rects = damage(scene(), c.after);
        for (const Rect& r : c.mustCover) EXPECT_TRUE(covered(rects, r)) << c.name;
        EXPECT_FALSE(touches(rects, c.untouched)) << c.name;
        EXPECT_LT(area(rects), kScreen.area() / 2) << c.name;
    }
}

// A merged mesh (particles, a pile of pieces) that moves one of its quads damages that quad,
// not the whole mesh's bounds.
TEST(Damage, AMeshCountsOnlyTheTrianglesThatChanged) {
    DrawCommand pile = quad("shred", {10, 10, 20, 20});
    addQuad(pile, {500, 900, 20, 20});
    addQuad(pile, {250, 450, 20, 20});
    DrawCommand after = pile;
    for (size_t v = 8; v < 12; ++v) after.mesh.vertices[v].position.x += 6;  // the middle piece
    const auto rects = damage({pile}, {after});
    EXPECT_TRUE(covered(rects, {250, 450, 26, 20}));
    EXPECT_FALSE(touches(rects, {10, 10, 20, 20}));
    EXPECT_FALSE(touches(rects, {500, 900, 20, 20}));
}

// A clip holds the damage of what it clips.
TEST(Damage, AClippedCommandDamagesOnlyInsideItsClip) {
    auto before = scene();
    before[1].mesh.clip = Rect{40, 600, 50, 120};
    auto after = before;
    after[1] = quad("card", {40, 580, 200, 120});
    after[1].mesh.clip = before[1].mesh.clip;
    const auto rects = damage(before, after);
    EXPECT_TRUE(covered(rects, {40, 600, 50, 120}));
    EXPECT_FALSE(touches(rects, {140, 600, 40, 100}));
}

// Hundreds of scattered changes (a cloud of particles) come out as a few rectangles that
// still cover each one; a change over nearly all the screen comes out as the whole screen.
TEST(Damage, ManyChangesBecomeAFewRectanglesAndNearlyAllBecomesTheScreen) {
    DrawCommand cloud;
    cloud.mesh.sprite = "particle";
    std::vector<Rect> places;
    for (int i = 0; i < 300; ++i) {
        const Rect r{static_cast<float>((i * 37) % 500), static_cast<float>(300 + (i * 53) % 400), 12, 12};
        places.push_back(r);
        addQuad(cloud, r);
    }
    DrawCommand moved = cloud;
    for (auto& v : moved.mesh.vertices) v.position.y += 3;
    auto before = scene(), after = scene();
    before.push_back(cloud);
    after.push_back(moved);
    const auto rects = damage(before, after);
    EXPECT_LE(rects.size(), DamageList::kMaxRects);
    for (const Rect& r : places) EXPECT_TRUE(covered(rects, {r.x, r.y, r.w, r.h + 3}));
    EXPECT_FALSE(touches(rects, {0, 0, 540, 200}));  // the cloud is all above y 300

    auto lit = scene();
    lit[0] = quad("bg", kBackground, {0.9f, 0.9f, 0.9f, 1});
    EXPECT_EQ(damage(scene(), lit), std::vector<PixelRect>{kScreen});
}

// What changes off screen, or with coordinates that have nowhere to go, damages nothing.
TEST(Damage, OffScreenAndNonFiniteChangesDamageNothing) {
    auto before = scene(), after = scene();
    before.push_back(quad("far", {2000, 2000, 50, 50}));
    after.push_back(quad("far", {2100, 2000, 50, 50}));
    EXPECT_TRUE(damage(before, after).empty());
    DamageList d(kScreen);
    d.add(Rect{std::numeric_limits<float>::quiet_NaN(), 0, 10, 10});
    d.add(Rect{0, 0, std::numeric_limits<float>::infinity(), 10});
    EXPECT_TRUE(d.rects().empty());
}

// A sprite over y 100..500, its top cut at `top` (a mask over its end), `lift` pixels higher.
DrawCommand cutSprite(float top, Color color = Color::white(), float lift = 0) {
    DrawCommand c;
    c.mesh.sprite = "body";
    c.mesh.rasterSize = {60, 400};
    const float v = (500 + lift - top) / 400;  // v is 0 at the sprite's top edge
    c.mesh.vertices = {{{100, top}, color, {0, v}},
                       {{160, top}, color, {1, v}},
                       {{160, 100 + lift}, color, {1, 1}},
                       {{100, 100 + lift}, color, {0, 1}}};
    c.mesh.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

// Drawn with its texels where the uncut sprite puts them, a sprite cut differently in place
// changes between its old and new edge only; drawn any other way, or changed in any other way,
// it changes all over.
TEST(Damage, ASpriteCutDifferentlyInPlaceChangesAtTheCutOnly) {
    struct Case {
        const char* what;
        DrawCommand after;
        bool anchored;
        bool wholeChanges;
    };
    const Case cases[] = {
        {"cut lower, texels in place", cutSprite(389.7f), true, false},
        {"cut higher, texels in place", cutSprite(396.2f), true, false},
        {"drawn some other way", cutSprite(389.7f), false, true},
        {"its colour changed", cutSprite(389.7f, {1, 1, 1, 0.5f}), true, true},
        {"moved as a whole", cutSprite(390.3f, Color::white(), 0.3f), true, true},
    };
    const std::vector<char> flags = {1};
    for (const Case& c : cases) {
        const std::vector<DrawCommand> before = {cutSprite(390)}, after = {c.after};
        const std::vector<char> anchored = {static_cast<char>(c.anchored)};
        DamageList d(kScreen);
        d.compare(before, boundsOf(before), after, boundsOf(after), &flags, &anchored);
        const std::vector<PixelRect> rects = d.rects();
        EXPECT_TRUE(covered(rects, {100, 389.7f, 60, 0.3f})) << c.what;
        EXPECT_EQ(covered(rects, {100, 120, 60, 200}), c.wholeChanges) << c.what;
        EXPECT_FALSE(covered(rects, {200, 389.7f, 60, 0.3f})) << c.what;
    }
}

}  // namespace
