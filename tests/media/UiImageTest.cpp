// Interface images: fill clamping, the fill methods' geometry, aspect, tints; text and order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/media/ui/Ui.h"
#include "support/MediaTestKit.h"

namespace {

using namespace engine;
using mediatest::MediaWorld;
using mediatest::meshArea;
using mediatest::meshBounds;

TEST(ImageFill, ClampsInSinglePrecisionOnEveryWrite) {
    Image image;
    image.setFillAmount(0);
    // 0.01f is not exactly a hundredth and each addition rounds again, so the error builds up over
    // the hundred steps. Code that waits for a full bar must allow for the extra step.
    for (int step = 1; step <= 100; ++step) image.setFillAmount(image.fillAmount() + 0.01f);
    EXPECT_LT(image.fillAmount(), 1.0f);  // 0.99999934: a hundred steps fall just short
    // The sum is now about 1.01, and the limit cuts it to exactly 1.
    image.setFillAmount(image.fillAmount() + 0.01f);
    EXPECT_EQ(image.fillAmount(), 1.0f);  // step 101 reads exactly 1

    image.setFillAmount(-0.5f);
    EXPECT_EQ(image.fillAmount(), 0.0f);
    image.setFillAmount(7);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    // Comparisons with NaN are false, so a plain pair of limit checks could let it through. It has
    // to end up as 0.
    image.setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.fillAmount(), 0.0f);
}

// One 200 x 100 image at the screen centre: x 170..370, y 430..530, 20000 px^2.
struct ImageDraw : ::testing::Test {
    // The order of these members matters: each is built from the one before it.
    MediaWorld w;
    Canvas& canvas = w.canvas();
    RectTransform& rt = w.element("Bar", canvas.gameObject(), {0, 0}, {200, 100});
    Image& image = rt.gameObject().addComponent<Image>();

    // Runs one frame so that the latest settings are drawn, then returns the first mesh, or null
    // when none was drawn. Treat the pointer as good only until the next call, which draws again.
    const DrawMesh* drawn() {
        w.frame();
        auto meshes = w.renderer.meshes();
        return meshes.empty() ? nullptr : meshes.front();
    }
};

// One row of the fill table. Origin depends on the method: 0 and 1 are left and right for
// Horizontal, bottom and top for Vertical; for Radial360, 0 to 3 are bottom, right, top and left.
// Bounds are in screen pixels with y going up, and the area is in square pixels.
struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float fill;
    Rect bounds;
    float area;
};

TEST_F(ImageDraw, FillMethodsCutTheRectangle) {
    using F = FillMethod;
    // The area is the fill times 20000 in each row. A radial quarter ends on an axis and fills a
    // 100 x 50 block. An eighth ends at the corner although the image is not square: the triangle
    // (270, 480), (270, 430), (170, 430) has the area 100 * 50 / 2 = 2500. The bounds tell the
    // directions apart where the areas are equal.
    const FillCase cases[] = {
        {F::Horizontal, 0, true, 0.25f, {170, 430, 50, 100}, 5000},
        {F::Horizontal, 1, true, 0.25f, {320, 430, 50, 100}, 5000},
        {F::Vertical, 0, true, 0.5f, {170, 430, 200, 50}, 10000},
        {F::Vertical, 1, true, 0.5f, {170, 480, 200, 50}, 10000},
        {F::Radial360, 0, true, 0.25f, {170, 430, 100, 50}, 5000},   // bottom, clockwise: towards the left
        {F::Radial360, 0, false, 0.25f, {270, 430, 100, 50}, 5000},  // bottom, counter-clockwise
        {F::Radial360, 1, true, 0.25f, {270, 430, 100, 50}, 5000},   // right, down to the bottom
        {F::Radial360, 2, true, 0.25f, {270, 480, 100, 50}, 5000},   // top, over to the right
        {F::Radial360, 3, true, 0.25f, {170, 480, 100, 50}, 5000},   // left, up to the top
        {F::Radial360, 0, true, 0.125f, {170, 430, 100, 50}, 2500},  // one triangle to the corner
        {F::Radial360, 0, true, 0.75f, {170, 430, 200, 100}, 15000},
        {F::Radial360, 2, false, 0.875f, {170, 430, 200, 100}, 17500},  // all but the last eighth
    };
    // Without this the fill settings are ignored and each row would draw the full rectangle.
    image.type = ImageType::Filled;
    for (const FillCase& c : cases) {
        // All four settings are written for each row, so nothing carries over from the row before.
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.setFillAmount(c.fill);
        const DrawMesh* mesh = drawn();
        ASSERT_NE(mesh, nullptr);
        const Rect b = meshBounds(*mesh);
        // Names the row in a failure message, since all rows share the same checks.
        const std::string where = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                                  std::to_string(c.origin) + " fill " + std::to_string(c.fill);
        EXPECT_NEAR(b.x, c.bounds.x, 0.01f) << where;
        EXPECT_NEAR(b.y, c.bounds.y, 0.01f) << where;
        EXPECT_NEAR(b.w, c.bounds.w, 0.01f) << where;
        EXPECT_NEAR(b.h, c.bounds.h, 0.01f) << where;
        EXPECT_NEAR(meshArea(*mesh), c.area, 0.5f) << where;
    }
}

TEST_F(ImageDraw, FillTexturesOnlyTheShownPartOfTheSprite) {
    image.setSprite({"gauge", {200, 100}, 100});
    image.type = ImageType::Filled;
    image.fillMethod = FillMethod::Horizontal;
    image.setFillAmount(0.25f);
    const DrawMesh* mesh = drawn();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->sprite, "gauge");
    EXPECT_EQ(mesh->rasterSize, (Vec2{200, 100}));  // the whole sprite's size, not the shown part
    float maxU = 0;
    for (const Vertex& v : mesh->vertices) {
        maxU = std::max(maxU, v.uv.x);
        // The image spans y 430..530, so 530 is its top edge. Screen y grows upwards while v grows
        // downwards, hence the swap.
        EXPECT_EQ(v.uv.y, v.position.y == 530 ? 0.0f : 1.0f);  // v = 0 along the sprite's top edge
    }
    // A quarter of the width is shown, so u stops at 0.25. If it reached 1, the whole sprite would
    // be squeezed into the visible part.
    EXPECT_FLOAT_EQ(maxU, 0.25f);
}

TEST_F(ImageDraw, EmptyFillDrawsNothingAndSimpleIgnoresTheFill) {
    image.type = ImageType::Filled;
    image.setFillAmount(0);
    EXPECT_EQ(drawn(), nullptr);
    // The fill amount is still 0 here; only the type changes, and the full 200 x 100 comes back.
    image.type = ImageType::Simple;
    const DrawMesh* mesh = drawn();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(meshArea(*mesh), 20000, 0.5f);
}

TEST_F(ImageDraw, WithoutASpriteItIsAFlatColourRectangle) {
    image.setColor({0.2f, 0.4f, 0.6f, 0.5f});
    const DrawMesh* mesh = drawn();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->sprite.empty());
    ASSERT_EQ(mesh->vertices.size(), 4u);
    for (const Vertex& v : mesh->vertices) EXPECT_EQ(v.color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    image.setColor({1, 1, 1, 0});
    EXPECT_EQ(drawn(), nullptr);  // fully transparent: not sent
}

TEST_F(ImageDraw, PreserveAspectFitsTheSpriteAtThePivot) {
    // A square sprite in a 200 x 100 element can grow only to the smaller side, 100 x 100. With
    // the pivot in the middle it starts at x 270 - 50 = 220.
    image.setSprite({"round", {100, 100}, 100});
    image.preserveAspect = true;
    const DrawMesh* mesh = drawn();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(meshBounds(*mesh), (Rect{220, 430, 100, 100}));
    rt.pivot = {0, 0.5f};  // the square hugs the pivot's side
    // Moving the pivot to the left edge would shift the element, so it moves 100 to the left as
    // well. It covers x 170..370 as before, and only the square's place inside it changes.
    rt.gameObject().setLocalPosition({-100, 0, 0});
    mesh = drawn();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(meshBounds(*mesh), (Rect{170, 430, 100, 100}));
}

TEST_F(ImageDraw, ButtonTintsItsImageForItsState) {
    image.setColor({1, 0.5f, 1, 1});
    image.setSprite({"play", {200, 100}, 100});
    auto& button = rt.gameObject().addComponent<Button>();
    button.normalColor = {1, 1, 0.5f, 1};
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    button.disabledSprite = {"play_off", {200, 100}, 100};
    const DrawMesh* mesh = drawn();
    ASSERT_NE(mesh, nullptr);
    // Image colour and state colour are multiplied channel by channel: green 0.5 * 1 and blue 1 *
    // 0.5 both give 0.5.
    EXPECT_EQ(mesh->vertices[0].color, (Color{1, 0.5f, 0.5f, 1}));
    button.setInteractable(false);
    mesh = drawn();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->sprite, "play_off");
    // Alpha is multiplied too, 1 * 0.5. All the numbers are exact in binary, so the colours can be
    // compared for equality.
    EXPECT_EQ(mesh->vertices[0].color, (Color{0.5f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(image.color(), (Color{1, 0.5f, 1, 1}));  // the image's own colour is left alone
}

// A press-and-hold control looks pushed in while held: tinted and a little smaller about its
// centre, and itself again once let go.
TEST_F(ImageDraw, HeldTriggerTintsAndPushesInItsImage) {
    auto& trigger = rt.gameObject().addComponent<PointerTrigger>();
    trigger.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    trigger.pressedScale = 0.9f;
    // Kept as a value, not as a mesh pointer, because it is compared with later frames.
    const Rect idle = mediatest::meshBounds(*drawn());
    w.down(270, 480);
    const DrawMesh* held = drawn();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->vertices[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
    const Rect pushed = mediatest::meshBounds(*held);
    EXPECT_NEAR(pushed.w, idle.w * 0.9f, 1e-3f);
    // The width goes from 200 to 180, so x runs from 180 to 360 and the middle stays at 270.
    // Scaling from a corner would pass the width check but fail this one.
    EXPECT_NEAR(pushed.x + pushed.w / 2, idle.x + idle.w / 2, 1e-3f);
    w.up(270, 480);
    EXPECT_EQ(mediatest::meshBounds(*drawn()), idle);
}

TEST(CanvasDraw, HierarchyOrderWithinACanvasAndCanvasesBySortingOrder) {
    MediaWorld w;
    // Created before Low but sorted after it, so creation order cannot produce the expected result
    // by chance.
    Canvas& top = w.canvas("Top", 2);
    Canvas& low = w.canvas("Low", 1);
    // The sprite name is also the element name, so the drawn meshes can be listed by name. Without
    // a parent, the element goes straight under the canvas.
    auto image = [&](Canvas& c, const std::string& sprite, GameObject* parent = nullptr) -> GameObject& {
        RectTransform& rt = w.element(sprite, parent ? *parent : c.gameObject(), {0, 0}, {10, 10});
        rt.gameObject().addComponent<Image>().setSprite({sprite, {10, 10}, 100});
        return rt.gameObject();
    };
    GameObject& back = image(low, "back");
    // Nested under back, so it is drawn after its parent and before the parent's next sibling,
    // front.
    image(low, "child", &back);
    image(low, "front");
    image(top, "over");
    auto& label = w.element("Label", top.gameObject(), {0, 0}, {200, 50}).gameObject().addComponent<Text>();
    label.setText("Smoke");
    label.fontSize = 40;
    // The 540 x 960 screen is half the reference in both directions, so the scale is 0.5 whichever
    // side the scaler matches.
    top.gameObject().addComponent<CanvasScaler>().referenceResolution = {1080, 1920};  // scale 0.5
    w.frame();
    std::vector<std::string> order;
    for (const DrawMesh* m : w.renderer.meshes()) order.push_back(m->sprite);
    EXPECT_EQ(order, (std::vector<std::string>{"back", "child", "front", "over"}));
    ASSERT_EQ(w.renderer.texts().size(), 1u);
    const DrawText& text = *w.renderer.texts()[0];
    EXPECT_EQ(text.text, "Smoke");
    // 200 x 50 at half scale is 100 x 25, centred on (270, 480): x is 270 - 50 = 220 and y is 480
    // - 12.5 = 467.5. The font size is halved with it, from 40 to 20.
    EXPECT_EQ(text.rect, (Rect{220, 467.5f, 100, 25}));
    EXPECT_FLOAT_EQ(text.fontSize, 20);
    // Text shares one command list with the meshes. Label is the last element of the topmost
    // canvas, so it must be the last command or something would cover it.
    EXPECT_EQ(w.renderer.commands.back().kind, DrawCommand::Kind::Text);
}

}  // namespace
