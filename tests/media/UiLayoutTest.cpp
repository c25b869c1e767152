// Canvas scaling, rectangle layout, the grid layout and the scrollbar.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/overlay/Overlay.h"
#include "engine/media/ui/Ui.h"
#include "support/MediaTestKit.h"

namespace {

using namespace engine;
using mediatest::MediaWorld;

struct ScalerCase {
    Vec2 screen, reference;
    float match, scale;
};

TEST(CanvasScaler, ScaleIsTheLogLerpOfWidthAndHeightRatios) {
    const ScalerCase cases[] = {
        {{540, 960}, {1080, 1920}, 0.5f, 0.5f},  {{1080, 1920}, {1080, 1920}, 0.3f, 1.0f},
        {{1000, 1000}, {500, 2000}, 0.0f, 2.0f}, {{1000, 1000}, {500, 2000}, 1.0f, 0.5f},
        {{1000, 1000}, {500, 2000}, 0.5f, 1.0f}, {{1000, 1000}, {500, 2000}, 0.25f, std::sqrt(2.0f)},
        {{1000, 1000}, {500, 2000}, 7.0f, 0.5f},  // match clamps to [0, 1]
        {{1000, 1000}, {0, 2000}, 0.5f, 1.0f},    // a zero reference is no scaling, not a division by zero
        {{0, 0}, {1080, 1920}, 0.5f, 1.0f},
    };
    for (const ScalerCase& c : cases) {
        CanvasScaler scaler;
        scaler.referenceResolution = c.reference;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.scaleFor(c.screen), c.scale, 1e-6f)
            << c.screen.x << "x" << c.screen.y << " ref " << c.reference.x << "x" << c.reference.y << " m "
            << c.match;
    }
}

// Fitting inside: the whole reference rectangle stays on screen whatever the window's shape.
TEST(CanvasScaler, FitInsideTakesTheSmallerRatio) {
    const ScalerCase cases[] = {
        {{540, 960}, {1080, 1920}, 0.5f, 0.5f},
        {{1000, 700}, {1080, 1920}, 0.5f, 700.0f / 1920},
        {{800, 960}, {1080, 1920}, 0.5f, 0.5f},
        {{600, 1400}, {1080, 1920}, 0.5f, 600.0f / 1080},
    };
    for (const ScalerCase& c : cases) {
        CanvasScaler scaler;
        scaler.referenceResolution = c.reference;
        scaler.matchWidthOrHeight = c.match;
        scaler.fitInside = true;
        EXPECT_NEAR(scaler.scaleFor(c.screen), c.scale, 1e-6f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CanvasScaler, CanvasFollowsTheScreenEveryFrame) {
    MediaWorld w;
    Canvas& canvas = w.canvas();
    auto& scaler = canvas.gameObject().addComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas.scale(), 0.5f);
    EXPECT_EQ(canvas.rect(), (Rect{0, 0, 1080, 1920}));
    w.device.screen = {1080, 1920};
    EXPECT_FLOAT_EQ(canvas.scale(), 1.0f);
    scaler.setEnabled(false);
    w.device.screen = {540, 960};
    EXPECT_FLOAT_EQ(canvas.scale(), 1.0f);
}

void expectCorners(const RectTransform& rt, Vec2 bl, Vec2 tr) {
    Vec2 c[4];
    rt.screenCorners(c);
    EXPECT_NEAR(c[0].x, bl.x, 1e-3f);
    EXPECT_NEAR(c[0].y, bl.y, 1e-3f);
    EXPECT_NEAR(c[2].x, tr.x, 1e-3f);
    EXPECT_NEAR(c[2].y, tr.y, 1e-3f);
}

// An overlay panel that keeps a strip at the screen's bottom or top (a banner) takes it out of
// every scaled canvas: the layout fits, edge anchors included, in what is left, and gets the
// whole screen back when the panel goes. A canvas without a scaler keeps the whole screen.
TEST(CanvasScaler, ScaledCanvasesLayOutClearOfAReservedStrip) {
    MediaWorld w;  // 540 x 960
    Canvas& canvas = w.canvas();
    auto& scaler = canvas.gameObject().addComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.fitInside = true;
    RectTransform& low = w.element("Low", canvas.gameObject(), {0, 0}, {100, 100}, {0.5f, 0});
    low.pivot = {0.5f, 0};
    RectTransform& high = w.element("High", canvas.gameObject(), {0, 0}, {100, 100}, {0.5f, 1});
    high.pivot = {0.5f, 1};
    Canvas& plainCanvas = w.canvas("Plain");

    Overlay& overlay = Overlay::of(*w.engine);
    OverlayPanel bottom;
    bottom.reserveBottom = 60;
    const Overlay::PanelId bottomId = overlay.show(bottom);
    OverlayPanel top;
    top.reserveTop = 36;
    const Overlay::PanelId topId = overlay.show(top);
    bottom.reserveBottom = 40;  // the larger strip of an edge wins
    const Overlay::PanelId smallerId = overlay.show(bottom);

    const float s = (960.0f - 60 - 36) / 1920;
    EXPECT_FLOAT_EQ(canvas.scale(), s);
    expectCorners(low, {270 - 50 * s, 60}, {270 + 50 * s, 60 + 100 * s});
    expectCorners(high, {270 - 50 * s, 924 - 100 * s}, {270 + 50 * s, 924});
    EXPECT_EQ(plainCanvas.rect(), (Rect{0, 0, 540, 960}));

    // A strip no sane banner asks for still leaves the layout half the screen.
    OverlayPanel greedy;
    greedy.reserveBottom = 5000;
    const Overlay::PanelId greedyId = overlay.show(greedy);
    EXPECT_FLOAT_EQ(canvas.scale(), (960.0f - 240 - 36) / 1920);
    overlay.hide(greedyId);

    for (Overlay::PanelId id : {bottomId, topId, smallerId}) overlay.hide(id);
    EXPECT_FLOAT_EQ(canvas.scale(), 0.5f);
    expectCorners(low, {245, 0}, {295, 50});
}

TEST(RectLayout, AnchorsPivotAndSizePlaceTheRectangle) {
    MediaWorld w;
    Canvas& canvas = w.canvas();
    auto& scaler = canvas.gameObject().addComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};  // scale 0.5: canvas units are half pixels
    GameObject& root = canvas.gameObject();

    // Bottom-left anchored, pivot bottom-left, 20 units in.
    RectTransform& corner = w.element("Corner", root, {20, 40}, {200, 100}, {0, 0});
    corner.pivot = {0, 0};
    expectCorners(corner, {10, 20}, {110, 70});
    EXPECT_EQ(corner.rect(), (Rect{20, 40, 200, 100}));

    // Stretched over the top strip, 100 units high, inset 50 on each side.
    RectTransform& strip = w.element("Strip", root, {0, 0}, {-100, 100});
    strip.anchorMin = {0, 1};
    strip.anchorMax = {1, 1};
    strip.pivot = {0.5f, 1};
    expectCorners(strip, {25, 910}, {515, 960});

    // A child of the strip, centred on its right edge; the local position offsets the pivot.
    RectTransform& knob = w.element("Knob", strip.gameObject(), {-10, 0}, {40, 40}, {1, 0.5f});
    expectCorners(knob, {515 - 15, 935 - 10}, {515 + 5, 935 + 10});  // 20 px wide, centre 5 px in
    EXPECT_EQ(knob.rect(), (Rect{490 - 10 - 20, -50 - 20, 40, 40}));
}

TEST(RectLayout, RotationAndScaleTurnAroundThePivot) {
    MediaWorld w;
    Canvas& canvas = w.canvas();
    RectTransform& bar = w.element("Bar", canvas.gameObject(), {0, 0}, {200, 20});
    bar.pivot = {0, 0.5f};  // turns about its left end, at the screen centre
    bar.gameObject().setLocalEulerAngles({0, 0, 90});
    bar.gameObject().setLocalScale({0.5f, 1, 1});
    Vec2 c[4];
    bar.screenCorners(c);
    // Pointing up now, 100 px long and 20 px wide.
    EXPECT_NEAR(c[0].x, 280, 1e-3f);
    EXPECT_NEAR(c[0].y, 480, 1e-3f);
    EXPECT_NEAR(c[2].x, 260, 1e-3f);
    EXPECT_NEAR(c[2].y, 580, 1e-3f);
    EXPECT_TRUE(bar.containsScreenPoint({270, 570}));
    EXPECT_FALSE(bar.containsScreenPoint({370, 480}));  // where it lay before turning
    bar.gameObject().setLocalScale({0, 1, 1});
    EXPECT_FALSE(bar.containsScreenPoint({270, 480}));  // a flat rectangle contains nothing
}

TEST(GridLayout, ActiveChildrenFillRowsFromTheTopLeft) {
    MediaWorld w;
    Canvas& canvas = w.canvas();
    RectTransform& panel =
        w.element("Panel", canvas.gameObject(), {0, 0}, {400, 300});  // x 70..470, y 330..630
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&w.element("Cell" + std::to_string(i), panel.gameObject(), {}, {1, 1}));
    cells[1]->gameObject().setActive(false);
    auto& grid = panel.gameObject().addComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.paddingLeft = 20;
    grid.paddingTop = 10;
    grid.layout();
    // Room for floor((400 - 20 + 10) / 110) = 3 columns.
    expectCorners(*cells[0], {90, 570}, {190, 620});
    expectCorners(*cells[2], {200, 570}, {300, 620});
    expectCorners(*cells[3], {310, 570}, {410, 620});
    expectCorners(*cells[4], {90, 515}, {190, 565});

    grid.constraintCount = 2;
    w.frame();  // laid out again after the updates
    expectCorners(*cells[3], {90, 515}, {190, 565});
}

struct ScrollbarTest : ::testing::Test {
    MediaWorld w;
    Canvas& canvas = w.canvas();
    RectTransform& bar = w.element("Bar", canvas.gameObject(), {0, 0}, {300, 40});  // x 120..420
    RectTransform& area = w.element("Area", bar.gameObject(), {0, 0}, {0, 0});
    RectTransform& handle = w.element("Handle", area.gameObject(), {0, 0}, {0, 0});
    Scrollbar* scrollbar = nullptr;
    int changes = 0;

    void SetUp() override {
        area.anchorMin = {0, 0};
        area.anchorMax = {1, 1};
        handle.anchorMin = {0, 0};
        handle.anchorMax = {1, 1};
        bar.gameObject().addComponent<Image>();
        handle.gameObject().addComponent<Image>();
        scrollbar = &bar.gameObject().addComponent<Scrollbar>();
        scrollbar->direction = Scrollbar::Direction::LeftToRight;
        scrollbar->handle = &handle;
        scrollbar->onValueChanged.addListener([this] { ++changes; });
        scrollbar->setValue(0);
    }
};

TEST_F(ScrollbarTest, ValuePlacesTheHandleAlongTheBar) {
    EXPECT_EQ(changes, 0);
    EXPECT_FLOAT_EQ(handle.anchoredPosition().x, -120);  // (0 * 0.8 + 0.1 - 0.5) * 300
    expectCorners(handle, {120, 460}, {180, 500});
    scrollbar->setValue(1.5f);
    EXPECT_FLOAT_EQ(scrollbar->value(), 1);
    EXPECT_FLOAT_EQ(handle.anchoredPosition().x, 120);
    scrollbar->setValue(1);
    EXPECT_EQ(changes, 1);  // told of changes only
}

TEST_F(ScrollbarTest, DraggingTheHandleAndPressingBesideItMoveTheValue) {
    w.down(150, 480);  // on the handle's centre
    w.frame();
    w.move(270, 480);
    w.frame();
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.5f);
    w.up(270, 480);
    w.frame();
    w.down(400, 480);  // beside the handle: it comes under the finger (clamped at the end)
    w.frame();
    EXPECT_FLOAT_EQ(scrollbar->value(), 1);
    EXPECT_EQ(changes, 2);
}

TEST_F(ScrollbarTest, AHandleOutsideAnyAreaIsIgnored) {
    scrollbar->handle = nullptr;
    scrollbar->setValue(0.3f);
    w.down(270, 480);
    w.move(300, 480);
    w.frame();
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.3f);
}

}  // namespace
