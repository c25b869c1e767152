/*
 * Computes where an element must sit so that its screen rectangle avoids a set of areas, moving it
 * only vertically and shrinking it only when no gap fits. Each enable and late update runs
 * arrange(), which refreshes the base position and scale, gathers the areas and lets place() work
 * out the wanted values. Those are written back and remembered, so the next pass can tell its own
 * writes from anyone else's. Areas and gaps are compared in screen space, and the move is
 * converted to the parent's units last.
 */
#include "engine/media/ui/ClearOfOverlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/Ui.h"

namespace engine {

namespace {

// The minimum and absolute differences keep the size non-negative when the transform mirrors an
// axis.
Rect screenRect(const GameObject& object) {
    const media::ElementFrame f = media::frameOf(object);
    const Rect& r = f.local;
    const Vec2 a = f.toScreen.apply({r.x, r.y}), b = f.toScreen.apply({r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

const GameObject* canvasOf(const GameObject& object) {
    for (const GameObject* o = object.parent(); o; o = o->parent())
        if (media::find<Canvas>(*o)) return o;
    return nullptr;
}

struct Span {
    float lo, hi;
};

// [lo, hi] less the blocked spans, in order.
std::vector<Span> gaps(float lo, float hi, std::vector<Span> blocked) {
    // The sweep needs ascending starts; overlaps then merge through the running maximum. For 0 to
    // 100 with 20-40 and 30-60 blocked, the gaps are 0-20 and 60-100.
    std::sort(blocked.begin(), blocked.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    std::vector<Span> out;
    float at = lo;
    for (const Span& b : blocked) {
        if (b.lo > at) out.push_back({at, std::min(b.lo, hi)});
        at = std::max(at, b.hi);
        if (at >= hi) break;
    }
    if (at < hi) out.push_back({at, hi});
    std::erase_if(out, [](const Span& s) { return s.hi <= s.lo; });
    return out;
}

}  // namespace

void ClearOfOverlay::onEnable() {
    placed_ = false;
    arrange();
}

void ClearOfOverlay::onDisable() {
    GameObject& o = gameObject();
    // Restored only if still the value set here, so a change made by other code survives.
    if (placed_ && o.localPosition() == setPosition_) o.setLocalPosition(basePosition_);
    if (placed_ && o.localScale() == setScale_) o.setLocalScale(baseScale_);
    placed_ = false;
}

void ClearOfOverlay::lateUpdate() {
    arrange();
}

void ClearOfOverlay::arrange() {
    GameObject& o = gameObject();
    // A value differing from the last one set came from elsewhere and becomes the new base.
    if (!placed_ || o.localPosition() != setPosition_) basePosition_ = o.localPosition();
    if (!placed_ || o.localScale() != setScale_) baseScale_ = o.localScale();
    const Overlay* overlay = engine().slot<Overlay>();
    std::vector<Rect> areas = overlay ? overlay->keepClearAreas() : std::vector<Rect>{};
    for (const Ref<GameObject>& other : clearOf) {
        const GameObject* element = other.get();
        if (!element || element == &o || !element->activeInHierarchy() || !canvasOf(*element)) continue;
        const Rect r = screenRect(*element);
        if (r.w > 0 && r.h > 0) areas.push_back(r);
    }
    const GameObject* canvas = canvasOf(o);
    Vec3 wantPosition = basePosition_, wantScale = baseScale_;
    if (!areas.empty() && canvas && o.parent()) place(*canvas, areas, wantPosition, wantScale);
    if (o.localPosition() != wantPosition) o.setLocalPosition(wantPosition);
    if (o.localScale() != wantScale) o.setLocalScale(wantScale);
    setPosition_ = wantPosition;
    setScale_ = wantScale;
    placed_ = true;
}

// Works from the base place, so the answer does not drift frame to frame.
void ClearOfOverlay::place(const GameObject& canvas, const std::vector<Rect>& areas, Vec3& wantPosition,
                           Vec3& wantScale) {
    GameObject& o = gameObject();
    o.setLocalPosition(basePosition_);
    o.setLocalScale(baseScale_);
    const Rect home = screenRect(o);
    const Rect bounds = screenRect(canvas);
    const float margin = std::max(4.0f, bounds.h * 0.01f);
    std::vector<Span> blocked;
    bool hit = false;
    for (const Rect& a : areas) {
        if (a.x >= home.x + home.w || a.x + a.w <= home.x) continue;  // not above or below it
        // Recorded even when it misses the home place, since a move could otherwise land on it.
        blocked.push_back({a.y - margin, a.y + a.h + margin});
        hit = hit || (a.y - margin < home.y + home.h && a.y + a.h + margin > home.y);
    }
    if (hit && home.h > 0) {
        const std::vector<Span> free = gaps(bounds.y, bounds.y + bounds.h, blocked);
        const media::ElementFrame parent = media::frameOf(*o.parent());
        const float perUnit = parent.toScreen.applyVector({0, 1}).length();
        float bestMove = 0;
        bool found = false;
        for (const Span& g : free) {
            // Also keeps the clamp's upper bound from falling below its lower one.
            if (g.hi - g.lo < home.h) continue;
            // With a gap of 200-500 and a home of 150 with height 100, this gives 200, a move of
            // 50.
            const float y = std::clamp(home.y, g.lo, g.hi - home.h);
            if (!found || std::fabs(y - home.y) < std::fabs(bestMove)) bestMove = y - home.y;
            found = true;
        }
        float k = 1;
        if (!found && !free.empty()) {
            const Span tallest =
                *std::max_element(free.begin(), free.end(),
                                  [](const Span& a, const Span& b) { return a.hi - a.lo < b.hi - b.lo; });
            // A 60 gap for a height of 100 gives 0.6; if minScale wins, the element overhangs the
            // gap equally at both ends.
            k = std::max(minScale, (tallest.hi - tallest.lo) / home.h);
            // Scaled about its pivot: where its rectangle then sits, and moved into the gap.
            const RectTransform* rt = media::find<RectTransform>(o);
            const float pivotY = home.y + home.h * (rt ? rt->pivot.y : 0.5f);
            // Shrinking shifts the lower edge towards the pivot: height 100, central pivot and 0.6
            // raise it by 20.
            const float newLo = pivotY - (pivotY - home.y) * k;
            const float newH = home.h * k;
            bestMove = tallest.lo + ((tallest.hi - tallest.lo) - newH) * 0.5f - newLo;
            found = true;
        }
        // With no free gap at all, the element stays at its base place.
        if (found && perUnit > 0) {
            wantPosition.y += bestMove / perUnit;
            wantScale = {baseScale_.x * k, baseScale_.y * k, baseScale_.z};
        }
    }
}

}  // namespace engine
