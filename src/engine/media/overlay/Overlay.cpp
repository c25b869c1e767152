// The overlay layer: panels over every scene, and the real pointer presses they take.
#include "engine/media/overlay/Overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {

bool inside(const Rect& r, Vec2 p) {
    return r.contains(p);
}

// Corners go bottom-left, bottom-right, top-right, top-left, and the six indices cut them into two
// triangles along the diagonal from corner 0 to corner 2. All four vertices share one colour, so
// the fill or tint is even.
void quad(std::vector<DrawCommand>& out, const Rect& r, const std::string& sprite, Color c) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Mesh;
    cmd.mesh.sprite = sprite;
    cmd.mesh.rasterSize = {r.w, r.h};
    // v = 0 at the sprite's top edge; y is up.
    cmd.mesh.vertices = {{{r.x, r.y}, c, {0, 1}},
                         {{r.x + r.w, r.y}, c, {1, 1}},
                         {{r.x + r.w, r.y + r.h}, c, {1, 0}},
                         {{r.x, r.y + r.h}, c, {0, 0}}};
    cmd.mesh.indices = {0, 1, 2, 0, 2, 3};
    out.push_back(std::move(cmd));
}

void label(std::vector<DrawCommand>& out, const Rect& r, const std::string& text, float size, Color c,
           bool bold, TextAlign align) {
    // An empty text adds no command, so a button without a label draws only its background.
    if (text.empty()) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.text.text = text;
    cmd.text.rect = r;
    cmd.text.fontSize = size;
    cmd.text.color = c;
    cmd.text.bold = bold;
    cmd.text.align = align;
    out.push_back(std::move(cmd));
}

}  // namespace

// Panels that reserve the same edge overlap there rather than stack, so the largest strip wins:
// reserves of 100 and 160 give 160, not 260. Infinite and NaN values are skipped, and a negative
// one loses to the starting 0.
Overlay::Insets Overlay::safeInsets() const {
    Insets in;
    for (const Up& up : panels_) {
        if (std::isfinite(up.panel.reserveBottom)) in.bottom = std::max(in.bottom, up.panel.reserveBottom);
        if (std::isfinite(up.panel.reserveTop)) in.top = std::max(in.top, up.panel.reserveTop);
    }
    return in;
}

std::vector<Rect> Overlay::keepClearAreas() const {
    std::vector<Rect> out;
    for (const Up& up : panels_)
        if (up.panel.keepClear) out.push_back(*up.panel.keepClear);
    return out;
}

OverlayPanel& OverlayPanel::rect(Rect r, Color c) {
    OverlayItem i;
    i.kind = OverlayItem::Kind::Rect;
    i.rect = r;
    i.color = c;
    items.push_back(std::move(i));
    return *this;
}

OverlayPanel& OverlayPanel::image(Rect r, std::string sprite, Color tint) {
    OverlayItem i;
    i.kind = OverlayItem::Kind::Image;
    i.rect = r;
    i.sprite = std::move(sprite);
    i.color = tint;
    items.push_back(std::move(i));
    return *this;
}

OverlayPanel& OverlayPanel::text(Rect r, std::string t, float fontSize, Color c, bool bold, TextAlign align) {
    OverlayItem i;
    i.kind = OverlayItem::Kind::Text;
    i.rect = r;
    i.text = std::move(t);
    i.fontSize = fontSize;
    i.color = c;
    i.bold = bold;
    i.align = align;
    items.push_back(std::move(i));
    return *this;
}

OverlayPanel& OverlayPanel::button(Rect r, std::string lbl, Color background, Color labelColor,
                                   float fontSize, std::function<void()> onClick) {
    OverlayItem i;
    i.kind = OverlayItem::Kind::Button;
    i.rect = r;
    i.text = std::move(lbl);
    i.color = background;
    i.labelColor = labelColor;
    i.fontSize = fontSize;
    // Button labels are bold without the caller asking. `goesBack` keeps its default of false
    // here, so a button that goes back needs it set on the item afterwards.
    i.bold = true;
    i.onClick = std::move(onClick);
    items.push_back(std::move(i));
    return *this;
}

Overlay& Overlay::of(Engine& engine) {
    if (Overlay* o = engine.slot<Overlay>()) return *o;
    return engine.setSlot<Overlay>(std::make_unique<Overlay>(engine.device()));
}

Vec2 Overlay::screenSize() const {
    return device_.screenSize();
}

// Compares the device's size with the one the panels were last laid out for. The first call, if no
// panel was shown before it, only records the size and tells nobody.
void Overlay::followScreen() {
    const Vec2 now = device_.screenSize();
    if (!laidOutFor_) laidOutFor_ = now;
    if (*laidOutFor_ == now) return;
    // Stored before the listeners run, so each change is announced once and a nested call returns
    // at the check above.
    laidOutFor_ = now;
    for (size_t i = 0; i < resizeListeners_.size(); ++i) resizeListeners_[i](now);
}

// Keeps `panels_` sorted by order, which drawing and input both rely on. The new panel goes before
// the first one with a higher order, so it lands above its equals: showing order 5 among 0, 5, 10
// gives 0, 5, 5, 10 with the new one third.
Overlay::PanelId Overlay::show(OverlayPanel panel) {
    if (!laidOutFor_) laidOutFor_ = device_.screenSize();  // what its owner laid it out for
    PanelId id = nextId_++;
    int order = panel.order;
    auto at =
        std::find_if(panels_.begin(), panels_.end(), [order](const Up& u) { return u.panel.order > order; });
    panels_.insert(at, Up{id, std::move(panel)});
    return id;
}

// With an unchanged order the panel is replaced where it stands and keeps its place among equals.
// With a new order it is taken out and inserted again under the same id, above the panels already
// at that order.
bool Overlay::update(PanelId id, OverlayPanel panel) {
    for (Up& u : panels_)
        if (u.id == id) {
            if (u.panel.order != panel.order) {
                // This erases the element `u` refers to, so `u` must not be used after it; the
                // function returns without going round the loop again.
                hide(id);
                int order = panel.order;
                auto at = std::find_if(panels_.begin(), panels_.end(),
                                       [order](const Up& p) { return p.panel.order > order; });
                panels_.insert(at, Up{id, std::move(panel)});
            } else {
                u.panel = std::move(panel);
            }
            // The press still belongs to the panel: its moves and release are taken, but the
            // release clicks nothing, even if the new items have a button at the same spot.
            if (pressPanel_ == id) pressItem_ = -1;  // its buttons may have moved
            return true;
        }
    return false;
}

// A press held on the panel stays tracked, so its remaining moves and release are still taken and
// do not reach the app halfway through a gesture.
void Overlay::hide(PanelId id) {
    std::erase_if(panels_, [id](const Up& u) { return u.id == id; });
}

bool Overlay::visible(PanelId id) const {
    return std::any_of(panels_.begin(), panels_.end(), [id](const Up& u) { return u.id == id; });
}

// Searches from the top panel down and from the last item back, the order in which presses are
// matched. The label must match exactly.
std::optional<Rect> Overlay::buttonRect(const std::string& label) const {
    for (auto up = panels_.rbegin(); up != panels_.rend(); ++up)
        for (auto item = up->panel.items.rbegin(); item != up->panel.items.rend(); ++item)
            if (item->kind == OverlayItem::Kind::Button && item->text == label) return item->rect;
    return std::nullopt;
}

bool Overlay::modalUp() const {
    return std::any_of(panels_.begin(), panels_.end(), [](const Up& u) { return u.panel.modal; });
}

void Overlay::userWentBack(const OverlayPanel& panel) const {
    if (!panel.reportsBack) return;
    for (const auto& listener : backListeners_) listener();
}

// Goes from the top panel down, past those that are neither modal nor have a handler. A modal
// panel without a handler still swallows the key and stays up.
bool Overlay::takeBack() {
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
        if (!it->panel.modal && !it->panel.onBack) continue;
        userWentBack(it->panel);
        // A copy: the handler may take this very panel down.
        if (std::function<void()> back = it->panel.onBack) back();
        return true;
    }
    return false;
}

bool Overlay::takePointer(const PointerInput& e) {
    using K = PointerInput::Kind;
    if (e.kind == K::Down) {
        // A new press forgets the previous one, even if its release never arrived. 0 means no
        // panel, since ids start at 1.
        pressPanel_ = 0;
        pressItem_ = -1;
        for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
            const auto& items = it->panel.items;
            int hit = -1;
            // Later items are drawn over earlier ones, so the search runs backwards. A text or
            // image lying over a button takes the press, and the button is not clicked. The index
            // is signed so that it can pass below 0 and end the loop, also for a panel without
            // items.
            for (int i = static_cast<int>(items.size()) - 1; i >= 0 && hit < 0; --i)
                if (inside(items[static_cast<size_t>(i)].rect, e.position)) hit = i;
            if (hit < 0 && !it->panel.modal) continue;
            pressPanel_ = it->id;
            if (hit >= 0 && items[static_cast<size_t>(hit)].kind == OverlayItem::Kind::Button)
                pressItem_ = hit;
            return true;
        }
        return false;
    }
    if (pressPanel_ == 0) return false;  // a press the app has
    if (e.kind == K::Move) return true;
    // Up: a click when it ends on the button it began on. The handler may change the panels.
    PanelId panel = pressPanel_;
    // The press is cleared before any handler runs, so a handler that feeds in or waits for
    // further input starts with none tracked.
    int item = pressItem_;
    pressPanel_ = 0;
    pressItem_ = -1;
    // Looked up by id, because panels may have been hidden or reordered since the press began. If
    // it is gone, the release is still taken, without a click.
    for (const Up& u : panels_)
        if (u.id == panel && item >= 0 && static_cast<size_t>(item) < u.panel.items.size()) {
            const OverlayItem& b = u.panel.items[static_cast<size_t>(item)];
            if (inside(b.rect, e.position) && b.onClick && !e.cancelled) {
                if (b.goesBack) userWentBack(u.panel);
                // Copied because the handler may hide or update its own panel, which would destroy
                // the function while it runs. The loop is left right after for the same reason:
                // its iterator may no longer be valid.
                std::function<void()> click = b.onClick;
                click();
            }
            break;
        }
    return true;
}

namespace {

void drawPanel(std::vector<DrawCommand>& out, const OverlayPanel& panel) {
    for (const OverlayItem& i : panel.items) switch (i.kind) {
            case OverlayItem::Kind::Rect:
                quad(out, i.rect, "", i.color);
                break;
            case OverlayItem::Kind::Image:
                quad(out, i.rect, i.sprite, i.color);
                break;
            case OverlayItem::Kind::Text:
                label(out, i.rect, i.text, i.fontSize, i.color, i.bold, i.align);
                break;
            case OverlayItem::Kind::Button:
                quad(out, i.rect, "", i.color);
                // The label is added after the background so that it lies on top. It is centred
                // whatever the item's `align` says.
                label(out, i.rect, i.text, i.fontSize, i.labelColor, i.bold, TextAlign::Center);
                break;
        }
}

}  // namespace

void Overlay::draw(std::vector<DrawCommand>& out) const {
    for (const Up& u : panels_) drawPanel(out, u.panel);
}

// Holds at most `kPreparedPanels` lists: with four waiting, a fifth drops the oldest. The commands
// are built now, so later changes to the panel do not reach them.
void Overlay::prepare(const OverlayPanel& panel) {
    if (prepared_.size() >= kPreparedPanels) prepared_.erase(prepared_.begin());
    drawPanel(prepared_.emplace_back(), panel);
}

// Joins the waiting lists into one, oldest panel first, and empties the store, so each list is
// handed over once.
std::vector<DrawCommand> Overlay::takePrepared() {
    std::vector<DrawCommand> out;
    for (std::vector<DrawCommand>& p : prepared_)
        for (DrawCommand& c : p) out.push_back(std::move(c));
    prepared_.clear();
    return out;
}

}  // namespace engine
