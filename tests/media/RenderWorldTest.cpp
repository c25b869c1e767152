// World drawing: the camera, sprite quads, sorting, masks, particles, the draw list itself
// and readable textures.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "support/MediaTestKit.h"

namespace {

using namespace engine;
using mediatest::MediaWorld;
using mediatest::meshArea;
using mediatest::meshBounds;

// orthographicSize 5 on a 960 px high screen: 96 px per world unit.
struct World : ::testing::Test {
    // Declared before the camera because members are initialised in order and the camera's
    // initialiser already uses this world.
    MediaWorld w;
    Camera& camera = w.object("Main Camera").addComponent<Camera>();

    // The name serves both the object and its sprite, so a mesh can be recognised by its sprite
    // name. At 100 pixels per unit a 200 x 100 picture is 2 x 1 world units.
    SpriteRenderer& sprite(const std::string& name, Vec2 pixels, Vec3 at = {}, GameObject* parent = nullptr) {
        GameObject& o = w.object(name, parent);
        o.setLocalPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.setSprite({name, pixels, 100});
        return r;
    }
    // Changes to the scene show up in the meshes only after a frame has run, so tests call this
    // again after each change instead of keeping an earlier list.
    std::vector<const DrawMesh*> draw() {
        w.frame();
        return w.renderer.meshes();
    }
};

TEST_F(World, CameraConversionsAreInversesAndIgnoreDepth) {
    camera.gameObject().setLocalPosition({2, -1, -10});
    EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), 96);
    // (270, 480) is the middle of the 540 x 960 screen and maps to the camera's own x and y. The
    // depth of 3 passes through, although the camera stands at z -10.
    EXPECT_EQ(camera.screenToWorld({270, 480, 3}), (Vec3{2, -1, 3}));
    // One unit right of and above the camera: 270 + 96 = 366 and 480 + 96 = 576.
    EXPECT_EQ(camera.worldToScreen({3, 0, 7}), (Vec3{366, 576, 7}));
    const Vec3 points[] = {{0, 0, 0}, {540, 960, 0}, {13.25f, 901.5f, -4}, {-50, 2000, 10}};
    for (const Vec3& p : points) {
        const Vec3 back = camera.worldToScreen(camera.screenToWorld(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_EQ(back.z, p.z);
        // In an orthographic view a point 100 units deeper has the same x and y, so these are
        // compared exactly; the round trip above may lose a little to rounding.
        const Vec3 deep = camera.screenToWorld({p.x, p.y, p.z + 100});
        EXPECT_EQ(deep.xy(), camera.screenToWorld(p).xy());
    }
}

// A disabled component and an inactive object both take a camera out of the choice. With none left
// the result is null, so callers have to be ready for it.
TEST_F(World, MainCameraIsTheFirstLiveOne) {
    auto& second = w.object("Second").addComponent<Camera>();
    EXPECT_EQ(Camera::main(*w.engine), &camera);
    camera.setEnabled(false);
    EXPECT_EQ(Camera::main(*w.engine), &second);
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(*w.engine), nullptr);
}

TEST_F(World, SpriteQuadFollowsSizeScalePivotFlipAndRotation) {
    SpriteRenderer& r = sprite("stick", {200, 100}, {1, 0, 0});
    r.gameObject().setLocalScale({2, 1, 1});
    EXPECT_EQ(r.worldSize(), (Vec2{4, 1}));
    auto meshes = draw();
    ASSERT_EQ(meshes.size(), 1u);
    // The sprite is 2 x 1 units, doubled in width to 4 x 1, which is 384 x 96 px. Its centre lies
    // one unit right of the middle, at x 366, so the left edge is 366 - 192 and the bottom is 480
    // - 48 = 432.
    EXPECT_EQ(meshBounds(*meshes[0]), (Rect{366 - 192, 432, 384, 96}));
    EXPECT_EQ(meshes[0]->rasterSize, (Vec2{384, 96}));
    EXPECT_EQ(meshes[0]->vertices[0].uv, (Vec2{0, 1}));  // bottom-left corner, v = 1 at the bottom

    r.flipX = true;
    // A pivot of (0, 0) puts the bottom-left corner on the object, at screen (366, 480). The flip
    // leaves the corners where they are and swaps u alone, so the first vertex now reads u = 1.
    r.pivot = {0, 0};
    meshes = draw();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshBounds(*meshes[0]), (Rect{366, 480, 384, 96}));
    EXPECT_EQ(meshes[0]->vertices[0].uv, (Vec2{1, 1}));

    r.pivot = {0.5f, 0.5f};
    r.gameObject().setLocalEulerAngles({0, 0, 90});
    meshes = draw();
    ASSERT_EQ(meshes.size(), 1u);
    // A quarter turn swaps the bounds to 96 x 384. They are compared with a tolerance because the
    // sine and cosine of the angle are not exact.
    const Rect b = meshBounds(*meshes[0]);
    EXPECT_NEAR(b.w, 96, 1e-3f);
    EXPECT_NEAR(b.h, 384, 1e-3f);
    EXPECT_EQ(meshes[0]->rasterSize, (Vec2{384, 96}));  // rotation does not change the raster
}

// A portrait background drawn to cover the view fills a landscape screen too, centred where it
// was, and is drawn as it is where it already covers.
TEST_F(World, CoverViewGrowsASpriteUntilItCoversTheWholeView) {
    SpriteRenderer& bg = sprite("bg", {600, 1000}, {0.1f, 0});  // 6 x 10 units: a 540x960 view is 5.625 x 10
    bg.coverView = true;
    // The sprite's left edge is at -2.9, beyond the view's -2.8125, and its 10 units of height
    // just match the view, so even off centre it covers as it is.
    const Rect portrait = meshBounds(*draw().at(0));
    EXPECT_NEAR(portrait.w, 576, 0.01f);  // 6 units at 96 px a unit: no growth needed
    EXPECT_NEAR(portrait.h, 960, 0.01f);
    // The centre stays 0.1 right of the camera, so the left side has the longer way to go: 7.143 +
    // 0.1 = 7.243 units, or at least 14.49 units of width. Growing from the view's width alone
    // would leave a strip bare on the left.
    w.device.screen = {1000, 700};  // 70 px a unit: the view is 14.29 units wide
    const Rect wide = meshBounds(*draw().at(0));
    EXPECT_LE(wide.x, 0.0f);
    EXPECT_GE(wide.x + wide.w, 1000.0f);
    EXPECT_LE(wide.y, 0.0f);
    EXPECT_GE(wide.y + wide.h, 700.0f);
    EXPECT_NEAR(wide.x + wide.w * 0.5f, 500 + 0.1f * 70, 0.01f);  // still centred on its object
    EXPECT_NEAR(wide.w / wide.h, 0.6f, 1e-4f);                    // grown, not stretched
    bg.coverView = false;
    // Without the cover the sprite is back to its own size, 6 units at 70 px: the growth must not
    // stay behind in the object.
    EXPECT_NEAR(meshBounds(*draw().at(0)).w, 420, 0.01f);
}

// The creation order is mixed on purpose: "late" comes first but has order 1, and "front" is made
// after the canvas yet still draws below it. Differing sprite names keep the draws apart, so each
// one can be read from the list.
TEST_F(World, SortingOrderThenHierarchyOrderThenTheInterface) {
    sprite("late", {10, 10}).sortingOrder = 1;
    GameObject& parent = sprite("first", {10, 10}).gameObject();
    sprite("second", {10, 10}, {}, &parent);
    sprite("hidden", {10, 10}).gameObject().setActive(false);
    sprite("off", {10, 10}).setEnabled(false);
    Canvas& canvas = w.canvas();
    auto& rt = w.element("Hud", canvas.gameObject(), {0, 0}, {10, 10});
    rt.gameObject().addComponent<Image>().setSprite({"hud", {10, 10}, 100});
    sprite("front", {10, 10}).sortingOrder = 5;
    std::vector<std::string> order;
    for (const DrawMesh* m : draw()) order.push_back(m->sprite);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "late", "front", "hud"}));
    EXPECT_EQ(w.renderer.clearColor, camera.background);
}

TEST_F(World, EqualNeighboursShareOneDrawAndTheListShrinksWithTheScene) {
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 3; ++i) {
        sprites.push_back(&sprite("ash", {50, 50}, {static_cast<float>(i), 0, 0}));
        // The objects get names of their own while the sprite stays "ash", so sharing a draw must
        // not depend on the object's name.
        sprites.back()->gameObject().setName("ash" + std::to_string(i));
    }
    sprite("ember", {50, 50}).additive = true;
    auto meshes = draw();
    ASSERT_EQ(meshes.size(), 2u);
    // Three quads in one mesh: 3 x 4 corners and 3 x 6 indices. The ember differs in sprite and
    // blending and gets its own mesh.
    EXPECT_EQ(meshes[0]->vertices.size(), 12u);
    EXPECT_EQ(meshes[0]->indices.size(), 18u);
    EXPECT_TRUE(meshes[1]->additive);
    // Going from two meshes to one checks that nothing of the longer list is left over, neither a
    // mesh nor extra vertices in the one that remains.
    for (SpriteRenderer* s : sprites) s->gameObject().setActive(false);
    meshes = draw();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->sprite, "ember");
    EXPECT_EQ(meshes[0]->vertices.size(), 4u);
}

// The burning cigarette: a 1 x 4 unit body (y -2..2) hidden where the mask covers it.
struct Masked : World {
    SpriteRenderer& body = sprite("body", {100, 400});
    SpriteMask& mask = w.object("Burn").addComponent<SpriteMask>();
    static constexpr float kUnit = 96 * 96;  // one world unit squared, in px^2

    void SetUp() override {
        // Two units wide, the mask reaches past both sides of the 1 unit wide body, so in the
        // upright cases the drawn area depends on y alone.
        mask.size = {2, 2};
        mask.gameObject().setLocalPosition({0, 2, 0});  // covers y 1..3
        body.maskInteraction = MaskInteraction::VisibleOutsideMask;
    }
    // Runs a new frame on each call, so a mask moved just before is taken into account. It
    // measures the first mesh only, which means all pieces of a cut sprite have to be in that one
    // mesh; nothing drawn counts as 0.
    float drawnArea() {
        auto meshes = draw();
        return meshes.empty() ? 0.0f : meshArea(*meshes[0]);
    }
};

TEST_F(Masked, OutsideMaskHidesWhatTheMaskCoversAsItMovesDown) {
    // The mask covers y 1..3 and the body ends at 2, so one of its four units is hidden.
    EXPECT_NEAR(drawnArea(), 3 * kUnit, 1);
    const DrawMesh& mesh = *w.renderer.meshes()[0];
    EXPECT_NEAR(meshBounds(mesh).y + meshBounds(mesh).h, 480 + 96, 1e-3f);  // cut at y = 1
    float topV = 1;
    // v is 0 at the top of the sprite and 1 at the bottom, so the smallest v belongs to the
    // highest point still drawn. The cut has to move the texture coordinates with the corners, or
    // the rest of the picture would be squeezed into the smaller shape.
    for (const Vertex& v : mesh.vertices) topV = std::min(topV, v.uv.y);
    EXPECT_FLOAT_EQ(topV, 0.25f);  // the burnt quarter of the sprite is gone
    mask.gameObject().setLocalPosition({0, 1, 0});
    EXPECT_NEAR(drawnArea(), 2 * kUnit, 1);
    mask.gameObject().setLocalPosition({0, 0, 0});  // a band across the middle leaves both ends
    EXPECT_NEAR(drawnArea(), 2 * kUnit, 1);
}

TEST_F(Masked, InsideMaskShowsOnlyTheCoveredPartAndNoneIgnoresMasks) {
    body.maskInteraction = MaskInteraction::VisibleInsideMask;
    EXPECT_NEAR(drawnArea(), 1 * kUnit, 1);
    body.maskInteraction = MaskInteraction::None;
    EXPECT_NEAR(drawnArea(), 4 * kUnit, 1);
    body.maskInteraction = MaskInteraction::VisibleOutsideMask;
    mask.setEnabled(false);
    // With no enabled mask there is nothing to be hidden by, so a sprite visible outside masks is
    // drawn whole.
    EXPECT_NEAR(drawnArea(), 4 * kUnit, 1);
}

TEST_F(Masked, OverlappingMasksShowTheirUnionOnce) {
    auto& second = w.object("Second").addComponent<SpriteMask>();
    second.size = {2, 2};
    second.gameObject().setLocalPosition({0, 1.5f, 0});  // covers y 0.5..2.5, overlapping the first
    EXPECT_NEAR(drawnArea(), 2.5f * kUnit, 1);           // outside both: y -2..0.5
    body.maskInteraction = MaskInteraction::VisibleInsideMask;
    // Clipping against each mask on its own would draw y 1..2 twice and give 2.5 units.
    EXPECT_NEAR(drawnArea(), 1.5f * kUnit, 1);  // y 0.5..2, not 1 + 1.5
}

// At 30 degrees the mask edges cut the sprite aslant, and the exact pieces are awkward to state.
// Their sum is not: whatever the cut, the two parts make up the body's 4 square units. Both must
// be above zero, as a mask that missed the sprite would pass with 4 + 0.
TEST_F(Masked, InsideAndOutsideOfATurnedSpriteAddUpToTheWhole) {
    body.gameObject().setLocalEulerAngles({0, 0, 30});
    mask.gameObject().setLocalPosition({0.3f, 1.2f, 0});
    auto& second = w.object("Second").addComponent<SpriteMask>();
    second.size = {0.5f, 0.5f};
    second.gameObject().setLocalPosition({0.8f, -1.5f, 0});
    const float outside = drawnArea();
    body.maskInteraction = MaskInteraction::VisibleInsideMask;
    const float inside = drawnArea();
    EXPECT_GT(outside, 0);
    EXPECT_GT(inside, 0);
    EXPECT_NEAR(outside + inside, 4 * kUnit, 2);
}

TEST_F(World, ParticlesAreQuadsOfTheEmittersSprite) {
    GameObject& o = w.object("Smoke");
    // An emitter starts playing when it is enabled. Keeping the object inactive until the settings
    // are in place makes the burst and the pool use them instead of the defaults.
    o.setActive(false);
    auto& emitter = o.addComponent<ParticleSystem>();
    emitter.burstCount = 4;
    emitter.emissionRate = 0;
    emitter.maxParticles = 4;
    // With equal start and end sizes the age of a particle does not matter: each quad is 48 px a
    // side.
    emitter.startSize = emitter.endSize = 0.5f;
    emitter.setStartColor({1, 1, 1, 0.5f});
    emitter.startAlpha = emitter.endAlpha = 0.5f;
    o.setActive(true);
    auto meshes = draw();
    ASSERT_GT(emitter.aliveCount(), 0);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->sprite, "particle_soft");
    EXPECT_EQ(meshes[0]->vertices.size(), 4u * static_cast<size_t>(emitter.aliveCount()));
    float area = 0;
    // The pool also holds slots whose particle is dead, so the sum has to skip them.
    for (const auto& p : emitter.particles())
        if (p.alive) area += p.size * p.size * 96 * 96;
    EXPECT_NEAR(meshArea(*meshes[0]), area, 1);
    o.setActive(false);
    EXPECT_TRUE(draw().empty());
}

TEST(Texture, ReadsBottomLeftFirstAndClampsOrWraps) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white = Color::white();
    Texture t(2, 2, {red, green, blue, white});  // bottom row first
    EXPECT_EQ(t.getPixel(0, 0), red);
    EXPECT_EQ(t.getPixel(1, 1), white);
    EXPECT_EQ(t.getPixel(2, -1), green);  // clamped to the edge
    t.wrap = Texture::Wrap::Repeat;
    // Repeat wraps negative coordinates too: (2, -1) becomes (0, 1), the blue texel, and (-3, 4)
    // becomes (1, 0), the green one. A plain C++ remainder would give -1 for the first y.
    EXPECT_EQ(t.getPixel(2, -1), blue);
    EXPECT_EQ(t.getPixel(-3, 4), green);
    t.wrap = Texture::Wrap::Clamp;
    EXPECT_EQ(t.getPixelBilinear(0.25f, 0.75f), blue);  // a texel centre reads the texel
    // u = 0.5 lies midway between the texel centres at 0.25 and 0.75, so red and green of the
    // bottom row count half each.
    const Color mid = t.getPixelBilinear(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.5f);

    EXPECT_EQ(Texture(2, 2, {red}).width(), 0);  // too few pixels: empty, reads clear
    EXPECT_EQ(Texture(2, 2, {red}).getPixel(0, 0), Color::clear());
}

TEST(Texture, SpritePixelsComeFromTheRendererTopRowFirst) {
    MediaWorld w;
    w.renderer.pixels["strip"] = {2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255}};
    const Texture* t = spriteTexture(*w.engine, {"strip", {2, 2}, 100});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixel(0, 1), (Color{1, 0, 0, 1}));  // the source's first row is the top
    EXPECT_EQ(t->getPixel(0, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(spriteTexture(*w.engine, {"strip", {2, 2}, 100}), t);  // loaded once

    EXPECT_EQ(spriteTexture(*w.engine, {"missing", {2, 2}, 100}), nullptr);
    // The count covers the whole test: the failed load warned once and the good one not at all.
    EXPECT_EQ(w.warnings.size(), 1u);
}

}  // namespace
