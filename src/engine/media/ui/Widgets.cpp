// Images' fill, buttons, the grid layout and the scrollbar.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/Ui.h"

namespace engine {

namespace {
// NaN needs its own case because std::clamp would pass it through; infinities end up at 0 or 1.
float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void Image::setFillAmount(float v) {
    fillAmount_ = clamp01(v);
}

// --- Button: the press state drives the look; the click runs the bindings.

void Button::onPointerDown(const PointerEvent&) {
    // The state is taken at the moment of the press: a button that is disabled then does not look
    // pressed, even if it is enabled while the finger is down.
    pressed_ = interactable_;
}

void Button::onPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Button::onPointerClick(const PointerEvent&) {
    if (!isLive() || !interactable_) return;
    if (ButtonSound* sound = ButtonSound::current(engine())) sound->play();
    onClick.invoke();
}

// --- ButtonSound

namespace {
// The engine's serving tap sound: one per engine, so a second engine in the process (a test
// beside another) plays its own.
struct ServingButtonSound {
    Ref<ButtonSound> sound;
};

Ref<ButtonSound>& serving(Engine& engine) {
    ServingButtonSound* s = engine.slot<ServingButtonSound>();
    if (!s) s = &engine.setSlot(std::make_unique<ServingButtonSound>());
    return s->sound;
}
}  // namespace

ButtonSound* ButtonSound::current(Engine& engine) {
    ButtonSound* s = serving(engine).get();
    return s && s->isLive() ? s : nullptr;
}

void ButtonSound::onEnable() {
    if (!current(engine())) serving(engine()) = Ref<ButtonSound>(this);
}

void ButtonSound::onDisable() {
    Ref<ButtonSound>& s = serving(engine());
    if (s.get() == this) s = Ref<ButtonSound>();
}

void ButtonSound::play() {
    if (!clip.valid()) return;
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        source->playOneShot(clip, volume);
    } else if (!warned_) {
        // The flag limits the warning to one per component instead of one per tap.
        warned_ = true;
        engine().log().warning("ButtonSound on " + gameObject().path() +
                               ": no AudioSource on that object; taps are silent");
    }
}

// --- GridLayoutGroup

void GridLayoutGroup::onEnable() {
    layout();
}

void GridLayoutGroup::lateUpdate() {
    layout();
}

void GridLayoutGroup::layout() {
    const Rect area = media::frameOf(gameObject()).local;
    const Vec2 step = cellSize + spacing;
    int columns = constraintCount;
    if (columns <= 0) {
        // n columns have only n - 1 gaps, so one spacing is added to the room before dividing by
        // cell plus gap. Width 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns. The
        // small addition keeps rounding from losing a column that just fits.
        const float room = area.w - paddingLeft - paddingRight + spacing.x;
        columns = step.x > 0 ? static_cast<int>(std::floor(room / step.x + 1e-4f)) : 1;
        // The divisions by columns below need at least 1, even when the area is narrower than a
        // cell.
        columns = std::max(columns, 1);
    }
    int index = 0;
    for (GameObject* child : gameObject().children()) {
        RectTransform* rt = child->getComponent<RectTransform>();
        // Skipped children do not use up an index, so the remaining cells close the gap.
        if (!child->activeSelf() || !rt) continue;
        const int col = index % columns, row = index / columns;
        ++index;
        rt->anchorMin = rt->anchorMax = {0, 1};  // cells hang from the top-left corner
        rt->sizeDelta = cellSize;
        const float left = paddingLeft + static_cast<float>(col) * step.x;
        const float top = paddingTop + static_cast<float>(row) * step.y;
        // Anchored positions refer to the pivot, and y is negative because rows go down from the
        // top edge. Column 1 at left = 110 and row 0, with 100 x 100 cells and a centre pivot,
        // gives (160, -50).
        rt->setAnchoredPosition({left + rt->pivot.x * cellSize.x, -top - (1 - rt->pivot.y) * cellSize.y});
    }
}

// --- Scrollbar: the handle slides in its parent, the sliding area.

namespace {
struct Track {
    GameObject* area = nullptr;
    int axis = 0;  // 0: x, 1: y
    float length = 0;
    float centre = 0;  // of the area's rectangle along the axis, in its own space
};

std::optional<Track> track(const Ref<RectTransform>& handle, Scrollbar::Direction direction) {
    RectTransform* h = handle.get();
    GameObject* area = h ? h->gameObject().parent() : nullptr;
    if (!area) return std::nullopt;
    const Rect r = media::frameOf(*area).local;
    const int axis = direction == Scrollbar::Direction::LeftToRight ? 0 : 1;
    return Track{area, axis, axis == 0 ? r.w : r.h, axis == 0 ? r.x + r.w * 0.5f : r.y + r.h * 0.5f};
}

float along(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// The pointer along the track, relative to the area's centre; nullopt off a degenerate area.
std::optional<float> pointerAlong(const Track& t, Vec2 screen) {
    const auto p = media::toLocal(media::frameOf(*t.area), screen);
    if (!p) return std::nullopt;
    // The area's own space starts at its pivot, which need not be its middle, hence the
    // subtraction.
    return along(*p, t.axis) - t.centre;
}
}  // namespace

void Scrollbar::setValue(float v) {
    const float clamped = clamp01(v);
    const bool changed = clamped != value_;
    value_ = clamped;
    // The handle is moved before the event fires, so bindings find it in its new place.
    updateHandle();
    if (changed && internal().created) onValueChanged.invoke();  // not while a scene file sets it
}

void Scrollbar::onEnable() {
    updateHandle();
}

void Scrollbar::updateHandle() {
    const auto t = track(handle, direction);
    if (!t) return;
    RectTransform& h = *handle.get();
    const float s = clamp01(size);
    // With size 0.2 and length 100, value 0 gives -40 and value 1 gives 40; the handle, 20 long,
    // then just touches the area's ends.
    const float at = (value_ * (1 - s) + s * 0.5f - 0.5f) * t->length;
    Vec2 pos = h.anchoredPosition();
    if (t->axis == 0) {
        h.anchorMin.x = h.anchorMax.x = 0.5f;
        h.sizeDelta.x = s * t->length;
        pos.x = at;
    } else {
        h.anchorMin.y = h.anchorMax.y = 0.5f;
        h.sizeDelta.y = s * t->length;
        pos.y = at;
    }
    h.setAnchoredPosition(pos);
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
    // Cleared first, or a press beside the handle would still use the offset of an earlier grab.
    dragOffset_ = 0;
    const auto t = track(handle, direction);
    if (!t) return;
    const auto p = pointerAlong(*t, e.position);
    if (!p) return;
    if (handle->containsScreenPoint(e.position)) {
        dragOffset_ = *p - along(handle->anchoredPosition(), t->axis);  // grab the handle where it is
        return;
    }
    onDrag(e);  // a press beside the handle brings it under the finger
}

void Scrollbar::onDrag(const PointerEvent& e) {
    const auto t = track(handle, direction);
    if (!t) return;
    const auto p = pointerAlong(*t, e.position);
    const float s = clamp01(size);
    const float travel = (1 - s) * t->length;
    // A handle as long as its track has no travel, and the division below would be by zero.
    if (!p || !(travel > 0)) return;
    // This inverts the formula in updateHandle: with size 0.2, length 100 and the pointer at 20,
    // (20 + 50 - 10) / 80 = 0.75, which places the handle at 20 again.
    setValue((*p - dragOffset_ + 0.5f * t->length - 0.5f * s * t->length) / travel);
}

}  // namespace engine
