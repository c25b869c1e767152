/*
 * Carries a colour from the strip's texture to the effects: update() picks it, keeps it in output
 * and passes an opaque copy to the particle systems, while each Flickerer reads output for its
 * overlay. The two share output in both directions, since a Flickerer writes its overlay's alpha
 * back into it.
 */
#include "gadgets/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"

namespace game {

// One flag serves every reason, so after the first warning a different cause stays silent too.
void ColorPicker::warnOnce(const std::string& why) {
    if (warned_) return;
    warned_ = true;
    log().warning("ColorPicker on " + gameObject().path() + ": " + why + "; the colour stays as it is");
}

// With a size of 200 and 64 texels, a handle at 50 gives (50 + 100) * 64 / 200 = 48. The negated
// test sends NaN to 0 along with negatives, before the cast to int.
int ColorPicker::texelAt(float handle, float size, int texels) {
    const float at = (handle + size * 0.5f) * static_cast<float>(texels) / size;
    // A handle at the far edge maps one past the last texel; the strip's edge colour is meant.
    if (!(at >= 0.0f)) return 0;
    return std::min(static_cast<int>(at), texels - 1);
}

engine::Color ColorPicker::Pick(const engine::Image& imgToPick) {
    engine::Scrollbar* scroller = ReferenceContainer::_colorScroller.get();
    if (!scroller || scroller->gameObject().childCount() == 0 ||
        scroller->gameObject().child(0).childCount() == 0) {
        warnOnce("the colour scroller has no handle (first child of its first child)");
        return output;
    }
    const engine::Vec3 h = scroller->gameObject().child(0).child(0).localPosition();
    auto* rect = imgToPick.gameObject().getComponent<engine::RectTransform>();
    const engine::Texture* texture = spriteTexture(engine(), imgToPick.sprite());
    if (!rect || !texture) {
        warnOnce(rect ? "its strip has no readable pixels" : "its strip has no RectTransform");
        return output;
    }
    const engine::Rect r = rect->rect();
    const engine::Vec2 size{r.w, r.h};
    // Keeps a zero-size strip from reaching the division in texelAt().
    if (!(size.x > 0 && size.y > 0)) return output;
    return texture->getPixel(texelAt(h.x, size.x, texture->width()), texelAt(h.y, size.y, texture->height()));
}

void ColorPicker::update() {
    auto* own = gameObject().getComponent<engine::Image>();
    if (!own) return;
    const engine::Color c = Pick(*own);
    output = c;
    const engine::Color opaque{c.r, c.g, c.b, 1.0f};
    if (auto* m = magic.get()) m->setStartColor(opaque);
    for (auto& p : particles)
        if (p) p->setStartColor(opaque);
}

void ColorPicker::onPointerClick(const engine::PointerEvent&) {
    if (auto* own = gameObject().getComponent<engine::Image>()) output = Pick(*own);
}

void Flickerer::onEnable() {
    img = gameObject().getComponent<engine::Image>();
}

void Flickerer::update() {
    engine::Image& overlay = *img;
    engine::Color c = cp->output;
    c.a = overlay.color().a;
    cp->output.a = c.a;
    overlay.setColor(c);
}

// After the overlay's own animation has moved its alpha for this frame.
void Flickerer::lateUpdate() {
    if (PreferenceManager::GetPhotoSafeStatus(engine().settings()) == 0) return;
    engine::Image* overlay = img.get();
    if (!overlay) return;
    const double now = engine().time().unscaledTime;
    engine::Color c = overlay->color();
    // heldAt_ starts far in the past, so the first limited frame takes a sample at once. After one
    // at 10.0 s the alpha stays fixed until about 10.167 s; the slack lets ten frames at 60 fps
    // count as a full hold.
    if (now - heldAt_ >= kSafeHoldSeconds - 1e-6) {
        heldAlpha_ = c.a;
        heldAt_ = now;
    }
    c.a = heldAlpha_;
    overlay->setColor(c);
}

}  // namespace game
