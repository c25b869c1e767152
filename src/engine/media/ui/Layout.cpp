// Canvases, the canvas scaler and rectangle layout.
#include "engine/media/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/media/MediaInternal.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/ui/Ui.h"

namespace engine {

namespace {
// NaN and infinity fail the first test, zero and negatives the second, so a value that passes can
// be divided by or given to log2.
bool usable(float v) {
    return std::isfinite(v) && v > 0;
}

// An inactive object ends the walk before its own components and its children are looked at, so no
// canvas below it is collected. A parent's canvas goes in before those of its children, nested
// ones included.
void collectCanvasesUnder(GameObject& object, std::vector<Canvas*>& out) {
    if (!object.activeSelf()) return;
    for (auto& c : object.components())
        if (auto* canvas = media::as<Canvas>(c.get()); canvas && canvas->enabled() && canvas->isAlive())
            out.push_back(canvas);
    for (GameObject* child : object.children()) collectCanvasesUnder(*child, out);
}
// Where a canvas lays itself out, in screen pixels. A scaled canvas keeps clear of the strips an
// overlay panel holds at the screen's edges (a banner ad): the whole layout, edge-anchored
// elements included, fits in what is left, so the banner never sits over a control. Canvases
// without a scaler are in plain screen pixels and keep the whole screen.
Rect layoutArea(const Canvas& canvas, const CanvasScaler* scaler) {
    Engine& engine = canvas.engine();
    const Vec2 screen = media::screenSize(engine);
    Rect area{0, 0, screen.x, screen.y};
    const Overlay* overlay = engine.slot<Overlay>();
    // An unusable height leaves here too, so the clamps below never get an upper bound under their
    // lower one.
    if (!scaler || !overlay || !usable(screen.y)) return area;
    const Overlay::Insets in = overlay->safeInsets();
    // Never hand the layout less than half the screen, whatever a panel asks for.
    const float bottom = std::clamp(in.bottom, 0.0f, screen.y * 0.25f);
    const float top = std::clamp(in.top, 0.0f, screen.y * 0.25f);
    // With a screen 2000 px high, a bottom inset of 150 and none at the top, the area starts at y
    // = 150 and is 1850 high. An inset of 900 would be cut to 500.
    area.y = bottom;
    area.h = screen.y - bottom - top;
    return area;
}

// A disabled scaler counts as none, so its canvas drops to scale 1 and to the whole screen
// together.
const CanvasScaler* activeScaler(const Canvas& canvas) {
    const CanvasScaler* scaler = media::find<CanvasScaler>(canvas.gameObject());
    return scaler && scaler->enabled() ? scaler : nullptr;
}
}  // namespace

float CanvasScaler::scaleFor(Vec2 screen) const {
    if (!usable(screen.x) || !usable(screen.y) || !usable(referenceResolution.x) ||
        !usable(referenceResolution.y))
        return 1.0f;
    // A 2160 x 1920 screen against a 1080 x 1920 reference gives min(2, 1) = 1.
    if (fitInside) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    const float m = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f, 0.0f, 1.0f);
    // The blend is done on logarithms so that halving and doubling weigh the same. For 540 x 1920
    // against 1080 x 1920, logW is -1 and logH is 0; a match of 0.5 gives 2^-0.5, about 0.71.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scale() const {
    const CanvasScaler* scaler = activeScaler(*this);
    if (!scaler) return 1.0f;
    const Rect area = layoutArea(*this, scaler);
    const float s = scaler->scaleFor({area.w, area.h});
    // rect() divides by this result, so a scale that came out as zero or infinite is replaced by
    // 1.
    return usable(s) ? s : 1.0f;
}

Rect Canvas::rect() const {
    const Rect area = layoutArea(*this, activeScaler(*this));
    const float s = scale();
    return {0, 0, area.w / s, area.h / s};
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 p = gameObject().localPosition();
    return {p.x, p.y};
}

// Only x and y are the anchored position; the object's z is carried over unchanged.
void RectTransform::setAnchoredPosition(Vec2 p) {
    const Vec3 old = gameObject().localPosition();
    gameObject().setLocalPosition({p.x, p.y, old.z});
}

Rect RectTransform::rect() const {
    const GameObject* parent = gameObject().parent();
    const Vec2 screen = media::screenSize(engine());
    // Only the parent's local rectangle is needed here, as the result stays in the parent's space;
    // a root object is measured against the screen.
    const Rect parentRect = parent ? media::frameOf(*parent).local : Rect{0, 0, screen.x, screen.y};
    const media::Placement p = media::place(gameObject(), parentRect);
    return {p.pivotAt.x + p.local.x, p.pivotAt.y + p.local.y, p.local.w, p.local.h};
}

void RectTransform::screenCorners(Vec2 out[4]) const {
    const media::ElementFrame f = media::frameOf(gameObject());
    const Rect& r = f.local;
    out[0] = f.toScreen.apply({r.x, r.y});
    out[1] = f.toScreen.apply({r.x, r.y + r.h});
    out[2] = f.toScreen.apply({r.x + r.w, r.y + r.h});
    out[3] = f.toScreen.apply({r.x + r.w, r.y});
}

// The point is brought into the element's own space, so rotation and scale are covered by a plain
// rectangle test. An element scaled to nothing contains no point.
bool RectTransform::containsScreenPoint(Vec2 screen) const {
    const media::ElementFrame f = media::frameOf(gameObject());
    const auto p = media::toLocal(f, screen);
    return p && f.local.contains(*p);
}

namespace media {

ElementFrame canvasFrame(const Canvas& canvas) {
    const float s = canvas.scale();
    const Rect r = canvas.rect();
    const Rect area = layoutArea(canvas, activeScaler(canvas));
    return {Affine2D{s, 0, 0, s, area.x, area.y}, r};
}

// Example: parent {0, 0, 1000, 500}, anchors (0, 0) to (1, 0), centre pivot, sizeDelta (-40, 100),
// position (0, 50). The anchors span 1000 x 0, so the size is 960 x 100, the reference point (500,
// 0), the pivot lands at (500, 50) and the local rectangle is {-480, -50, 960, 100}.
Placement place(const GameObject& object, const Rect& parent) {
    const RectTransform* rt = find<RectTransform>(object);
    const Vec2 aMin = rt ? rt->anchorMin : Vec2{0, 0};
    const Vec2 aMax = rt ? rt->anchorMax : Vec2{1, 1};
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    const Vec2 sizeDelta = rt ? rt->sizeDelta : Vec2{0, 0};
    const Vec2 lo{parent.x + aMin.x * parent.w, parent.y + aMin.y * parent.h};
    const Vec2 hi{parent.x + aMax.x * parent.w, parent.y + aMax.y * parent.h};
    const Vec2 size = hi - lo + sizeDelta;
    const Vec2 anchorRef{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    const Vec3 pos = object.localPosition();
    return {anchorRef + Vec2{pos.x, pos.y}, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
}

ElementFrame childFrame(const GameObject& object, const ElementFrame& parent) {
    const Placement p = place(object, parent.local);
    const Vec3 scale = object.localScale();
    const Affine2D local = Affine2D::trs(p.pivotAt, object.localEulerAngles().z, {scale.x, scale.y});
    // The object's own map is applied first, then the parent's. Scale and rotation stay in the map
    // and out of the local rectangle, so children are laid out against the unscaled size.
    return {parent.toScreen * local, p.local};
}

ElementFrame frameOf(const GameObject& object) {
    if (const Canvas* canvas = find<Canvas>(object)) return canvasFrame(*canvas);
    if (object.parent()) return childFrame(object, frameOf(*object.parent()));
    const Vec2 screen = screenSize(object.engine());
    return childFrame(object, {Affine2D{}, {0, 0, screen.x, screen.y}});
}

std::optional<Vec2> toLocal(const ElementFrame& frame, Vec2 screen) {
    const Affine2D& m = frame.toScreen;
    const float det = m.a * m.d - m.b * m.c;
    // Written as a negated comparison so that a NaN determinant is refused as well. A scale of 0
    // on either axis gives a determinant of 0.
    if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
    return m.inverse().apply(screen);
}

void collectCanvases(Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    for (GameObject* root : engine.roots()) collectCanvasesUnder(*root, out);
    // The sort must be stable: canvases of equal sortingOrder keep the hierarchy order in which
    // the walk found them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

}  // namespace media
}  // namespace engine
