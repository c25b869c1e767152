// The draw-list builder.
#include "engine/media/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/media/MediaInternal.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/ImageMesh.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/Ui.h"

namespace engine::media {

namespace {
// Named strings let the sprite choices in drawParticles() and drawImage() bind by reference
// instead of building a temporary each time.
const std::string kDefaultParticle = "particle_soft";
const std::string kNoSprite;

bool drawable(Component& c) {
    return c.enabled() && c.isAlive() && !c.internal().destroyed;
}

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Whole pixels, at least one: sizes that differ by rounding noise share a rasterised sprite.
Vec2 rasterPixels(Vec2 size) {
    // A NaN or infinite size becomes 1, as does 0.3, while 99.6 becomes 100. openMesh() compares
    // these sizes exactly, so the rounding also decides which meshes can merge.
    auto px = [](float v) { return std::isfinite(v) ? std::max(1.0f, std::round(std::fabs(v))) : 1.0f; };
    return {px(size.x), px(size.y)};
}
}  // namespace

void RenderSystem::render(Engine& engine) {
    if (!backend_) return;
    if (Overlay* overlay = engine.slot<Overlay>(); overlay && overlay->hasPrepared())
        backend_->prepare(overlay->takePrepared());
    backend_->draw(build(engine), clear_);
}

const std::vector<DrawCommand>& RenderSystem::build(Engine& engine) {
    // What the services show follows a resized window before anything is laid out for it.
    if (Overlay* overlay = engine.slot<Overlay>()) overlay->followScreen();
    used_ = 0;
    world_.clear();
    masks_.clear();
    canvases_.clear();
    camera_ = nullptr;
    order_.clear();
    for (GameObject* root : engine.roots())
        if (root->activeSelf()) gather(*root, Affine2D{});
    setUpCamera(engine);
    if (camera_) {
        if (!std::is_sorted(order_.begin(), order_.end())) std::sort(order_.begin(), order_.end());
        for (uint64_t key : order_) {
            const WorldItem& item = world_[key & 0xffffffffu];
            if (item.particles)
                drawParticles(static_cast<const ParticleSystem&>(*item.component), item.toWorld);
            else
                drawSprite(static_cast<const SpriteRenderer&>(*item.component), item.toWorld);
        }
    }
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases_) drawCanvas(*canvas);
    finish();
    // What the outside services show goes over everything the scenes draw.
    // Its commands go through the pool like the scene's: appended past the pool's end instead,
    // they would push as many spare commands aside every frame, and the spares are never reused.
    if (const Overlay* overlay = engine.slot<Overlay>(); overlay && !overlay->empty()) {
        overlayScratch_.clear();
        overlay->draw(overlayScratch_);
        for (DrawCommand& command : overlayScratch_) push(command.kind) = std::move(command);
        overlayScratch_.clear();
    }
    return commands_;
}

// Flipping the sign bit makes signed orders compare correctly as unsigned: -1 becomes 0x7fffffff,
// 0 becomes 0x80000000 and 1 becomes 0x80000001.
void RenderSystem::addWorldItem(int order, Component* c, bool particles, const Affine2D& toWorld) {
    // Sorted by order, then by position in the walk (the low half of the key).
    const uint64_t key =
        (static_cast<uint64_t>(static_cast<uint32_t>(order) ^ 0x80000000u) << 32) | world_.size();
    // The key took world_.size() before the item is added, so its low half is the item's own
    // index, which build() reads back.
    order_.push_back(key);
    world_.push_back({c, particles, toWorld});
}

// One walk over the active hierarchy finds the camera, the masks, the canvases and every
// world drawable with its world map.
void RenderSystem::gather(GameObject& object, const Affine2D& parentToWorld) {
    // The map is built once per object and handed down to the children, so no object climbs its
    // parents. Depth is left out: world items are ordered by sortingOrder and walk position alone.
    const Vec3 p = object.localPosition(), s = object.localScale();
    const Affine2D toWorld =
        parentToWorld * Affine2D::trs({p.x, p.y}, object.localEulerAngles().z, {s.x, s.y});
    for (auto& owned : object.components()) {
        Component* c = owned.get();
        // Skips just this component; the object's other components and its children are still
        // visited.
        if (!drawable(*c)) continue;
        if (auto* sprite = as<SpriteRenderer>(c)) {
            addWorldItem(sprite->sortingOrder, c, false, toWorld);
        } else if (auto* emitter = as<ParticleSystem>(c)) {
            addWorldItem(emitter->sortingOrder, c, true, toWorld);
        } else if (auto* mask = as<SpriteMask>(c)) {
            // Masks are gathered before any sprite is drawn, so one also cuts sprites that come
            // earlier in the walk.
            masks_.push_back(mask->worldRect());
        } else if (auto* canvas = as<Canvas>(c)) {
            canvases_.push_back(canvas);
        } else if (auto* camera = as<Camera>(c); camera && !camera_) {
            // The first drawable camera in the walk wins and later ones are ignored.
            camera_ = camera;
        }
    }
    for (GameObject* child : object.children())
        if (child->activeSelf()) gather(*child, toWorld);
}

void RenderSystem::setUpCamera(Engine& engine) {
    // Set before the early return, so a frame without a camera clears to opaque black.
    clear_ = camera_ ? camera_->background : Color{0, 0, 0, 1};
    if (!camera_) return;
    const Vec2 screen = screenSize(engine);
    screen_ = screen;
    const Vec3 centre = camera_->gameObject().position();
    pixelsPerUnit_ = camera_->pixelsPerUnit();
    const float k = pixelsPerUnit_;
    // Puts the camera's centre in the middle of the screen. With k = 100, a screen 800 wide and
    // the centre at x = 1, the shift is 400 - 100 = 300, so world x = 1 lands on pixel 400.
    worldToScreen_ = {k, 0, 0, k, screen.x * 0.5f - centre.x * k, screen.y * 0.5f - centre.y * k};
}

void RenderSystem::drawSprite(const SpriteRenderer& renderer, const Affine2D& toWorld) {
    const Sprite& sprite = renderer.sprite();
    const Color color = renderer.color();
    // Written as a negated comparison so that a NaN alpha is skipped too.
    if (!sprite.valid() || !(color.a > 0)) return;
    const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;
    const float w = sprite.size.x / ppu, h = sprite.size.y / ppu;
    // The pivot is a fraction of the size from the bottom-left corner: a sprite 2 units wide with
    // pivot.x = 0.5 spans -1 to 1 around the object.
    const float x0 = -renderer.pivot.x * w, y0 = -renderer.pivot.y * h;
    Vec2 corners[4] = {toWorld.apply({x0, y0}), toWorld.apply({x0, y0 + h}), toWorld.apply({x0 + w, y0 + h}),
                       toWorld.apply({x0 + w, y0})};
    // Lengths of the mapped edges, so rotating a sprite does not change its raster size.
    Vec2 raster{toWorld.applyVector({w, 0}).length() * pixelsPerUnit_,
                toWorld.applyVector({0, h}).length() * pixelsPerUnit_};
    if (renderer.coverView) {
        // The raster size grows by the same factor as the corners, so the sprite is rasterised at
        // the size it is drawn.
        const float k = coverFactor(corners);
        const Vec2 c = (corners[0] + corners[2]) * 0.5f;
        for (Vec2& corner : corners) corner = c + (corner - c) * k;
        raster = raster * k;
    }
    DrawMesh& mesh = openMesh(sprite.name, rasterPixels(raster), renderer.additive);
    // With no masks, a sprite visible outside them is whole and takes the fast path. One visible
    // inside them goes to drawMasked(), which adds nothing, and closeMesh() then drops the empty
    // command.
    if (renderer.maskInteraction == MaskInteraction::None ||
        (masks_.empty() && renderer.maskInteraction == MaskInteraction::VisibleOutsideMask))
        appendQuad(mesh, corners, renderer.flipX, renderer.flipY, color, worldToScreen_);
    else
        drawMasked(mesh, quad(corners, renderer.flipX, renderer.flipY), renderer.maskInteraction, color);
    closeMesh();
}

// How much a sprite must grow about its centre to cover the whole camera view: 1 when it does
// already. Backgrounds drawn for a portrait screen then fill a landscape or square window too.
float RenderSystem::coverFactor(const Vec2 (&corners)[4]) const {
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Vec2 half = (hi - lo) * 0.5f, c = (lo + hi) * 0.5f;
    // A flat sprite or an unset view has nothing to divide by, so the size is left alone.
    if (!(half.x > 0 && half.y > 0) || !(worldToScreen_.a > 0)) return 1.0f;
    // The view in world units, from the screen's corners.
    const float k = worldToScreen_.a;
    // Undoes worldToScreen_ for the screen's bottom-left corner, and v1 does so for the top-right.
    const Vec2 v0{(0 - worldToScreen_.tx) / k, (0 - worldToScreen_.ty) / k};
    const Vec2 v1{(screen_.x - worldToScreen_.tx) / k, (screen_.y - worldToScreen_.ty) / k};
    // Each ratio is the distance from the sprite's centre to one view edge, counted in half sizes;
    // the farthest edge decides. A half width of 2 centred at x = 1 in a view from -4 to 4 gives
    // 2.5 and 1.5, so it needs 2.5.
    const float need = std::max({std::fabs(c.x - v0.x) / half.x, std::fabs(v1.x - c.x) / half.x,
                                 std::fabs(c.y - v0.y) / half.y, std::fabs(v1.y - c.y) / half.y});
    return std::isfinite(need) ? std::max(1.0f, need) : 1.0f;
}

// Masks cut the quad in world space (they are axis-aligned there, and so is the camera).
// Inside: the part under each mask that no earlier mask already showed, so overlapping masks
// do not draw a translucent sprite twice. Outside: what is left after cutting every mask away.
void RenderSystem::drawMasked(DrawMesh& mesh, const Poly& quad, MaskInteraction interaction, Color color) {
    auto drawPieces = [&] {
        for (const Poly& piece : pieces_) appendPoly(mesh, piece, color, worldToScreen_);
    };
    if (interaction == MaskInteraction::None) return appendPoly(mesh, quad, color, worldToScreen_);
    if (interaction == MaskInteraction::VisibleOutsideMask) {
        cutAway(quad, masks_.size());
        return drawPieces();
    }
    // For masks spanning x 0 to 2 and 1 to 3, the first pass draws 0 to 2 and the second only 2 to
    // 3. With i = 0 nothing is cut away.
    for (size_t i = 0; i < masks_.size(); ++i) {
        const Poly under = clipToRect(quad, masks_[i]);
        if (under.empty()) continue;
        cutAway(under, i);
        drawPieces();
    }
}

// pieces_ = `poly` minus the first `count` masks.
void RenderSystem::cutAway(const Poly& poly, size_t count) {
    // The two lists trade places after each mask and keep their capacity between calls. A piece
    // may split into up to four, and the loop ends early once nothing is left.
    pieces_.assign(1, poly);
    for (size_t i = 0; i < count && !pieces_.empty(); ++i) {
        nextPieces_.clear();
        for (const Poly& piece : pieces_)
            subtractRect(piece, masks_[i], [&](const Poly& p) { nextPieces_.push_back(p); });
        pieces_.swap(nextPieces_);
    }
}

void RenderSystem::drawParticles(const ParticleSystem& emitter, const Affine2D&) {
    const std::string& sprite = emitter.sprite.valid() ? emitter.sprite.name : kDefaultParticle;
    const float largest = std::max(emitter.startSize, emitter.endSize) * pixelsPerUnit_;
    DrawMesh* mesh = nullptr;
    for (const ParticleSystem::Particle& p : emitter.particles()) {
        if (!p.alive || !(p.color.a > 0)) continue;
        if (!mesh) {
            mesh = &openMesh(sprite, rasterPixels({largest, largest}), emitter.additive, !emitter.additive);
        }
        const float r = p.size * 0.5f;
        const Vec2 corners[4] = {{p.position.x - r, p.position.y - r},
                                 {p.position.x - r, p.position.y + r},
                                 {p.position.x + r, p.position.y + r},
                                 {p.position.x + r, p.position.y - r}};
        appendQuad(*mesh, corners, false, false, p.color, worldToScreen_);
    }
    if (mesh) closeMesh();
}

void RenderSystem::drawCanvas(Canvas& canvas) {
    auto visit = [this](GameObject& object, const ElementFrame& frame) {
        for (auto& owned : object.components()) {
            Component& c = *owned;
            if (!drawable(c)) continue;
            if (auto* image = as<Image>(&c))
                drawImage(*image, frame);
            else if (auto* text = as<Text>(&c))
                drawText(*text, frame);
        }
    };
    // Elements are emitted in the order walkCanvas() visits them; there is no sorting within a
    // canvas.
    walkCanvas(canvas.gameObject(), canvasFrame(canvas), visit);
}

void RenderSystem::drawImage(const Image& image, const ElementFrame& frame) {
    const Sprite* sprite = &image.sprite();
    Color color = image.color();
    // A button tints (and may re-sprite) the image on its own object for its state.
    if (const Button* button = find<Button>(image.gameObject()); button && button->enabled()) {
        // Disabled takes precedence over pressed. A state sprite replaces the image's own only
        // when it is valid.
        const bool disabled = !button->interactable(), pressed = !disabled && button->isPressed();
        color = times(color, disabled  ? button->disabledColor
                             : pressed ? button->pressedColor
                                       : button->normalColor);
        if (disabled && button->disabledSprite.valid()) sprite = &button->disabledSprite;
        if (pressed && button->pressedSprite.valid()) sprite = &button->pressedSprite;
    }
    float scale = 1.0f;
    if (const PointerTrigger* trigger = find<PointerTrigger>(image.gameObject());
        trigger && trigger->enabled() && trigger->isPressed()) {
        // Multiplies on top of any button tint already applied. A zero, negative or non-finite
        // pressedScale is ignored, leaving the size unchanged.
        color = times(color, trigger->pressedColor);
        if (std::isfinite(trigger->pressedScale) && trigger->pressedScale > 0) scale = trigger->pressedScale;
    }
    if (!(color.a > 0)) return;
    const Rect& local = frame.local;
    // Recovers the pivot from the local rectangle, whose origin is the pivot point: x = -25 with w
    // = 100 gives 0.25. A zero side falls back to the middle.
    const Vec2 pivot{local.w != 0 ? -local.x / local.w : 0.5f, local.h != 0 ? -local.y / local.h : 0.5f};
    Rect r = imageRect(image, *sprite, local, pivot);
    // At scale 0.9 a width of 100 becomes 90 and x moves by 5, so both sides shrink equally.
    if (scale != 1.0f)  // pushed in about its centre
        r = {r.x + r.w * (1 - scale) * 0.5f, r.y + r.h * (1 - scale) * 0.5f, r.w * scale, r.h * scale};
    // Untextured fills all use size zero, so neighbouring fills of different sizes can still
    // merge.
    const Vec2 raster = sprite->valid() ? rasterPixels({frame.toScreen.applyVector({r.w, 0}).length(),
                                                        frame.toScreen.applyVector({0, r.h}).length()})
                                        : Vec2{0, 0};
    DrawMesh& mesh = openMesh(sprite->valid() ? sprite->name : kNoSprite, raster, false);
    appendImage(mesh, image, r, color, frame.toScreen);
    closeMesh();
}

void RenderSystem::drawText(const Text& text, const ElementFrame& frame) {
    if (text.text().empty() || !(text.color.a > 0)) return;
    const Rect& l = frame.local;
    const Vec2 corners[4] = {frame.toScreen.apply({l.x, l.y}), frame.toScreen.apply({l.x, l.y + l.h}),
                             frame.toScreen.apply({l.x + l.w, l.y + l.h}),
                             frame.toScreen.apply({l.x + l.w, l.y})};
    // DrawText carries no angle, so a rotated text gets the upright box around its four mapped
    // corners.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    DrawText& out = push(DrawCommand::Kind::Text).text;
    out.text = text.text();
    out.rect = {x0, y0, x1 - x0, y1 - y0};
    // The length of a mapped vertical unit is the canvas scale: size 24 at scale 2 is drawn at 48
    // pixels.
    out.fontSize = text.fontSize * frame.toScreen.applyVector({0, 1}).length();
    out.color = text.color;
    out.bold = text.bold;
    out.align = text.alignment;
    // The command is recycled, so every text field is written, including a clip left by an earlier
    // use.
    out.clip.reset();
}

// --- the command pool: commands (and their vertex buffers) are reused frame after frame.

DrawCommand& RenderSystem::push(DrawCommand::Kind kind) {
    // Growing the list may move its commands, so a reference returned earlier does not outlive the
    // next push. Spare commands are taken before new ones are made because they bring their
    // buffers along.
    if (used_ == commands_.size()) {
        if (spare_.empty()) {
            commands_.emplace_back();
        } else {
            commands_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
    }
    DrawCommand& c = commands_[used_++];
    c.kind = kind;
    return c;
}

// Consecutive meshes of one sprite and blend merge into one, so a field of equal sprites or
// an emitter's particles reach the backend as a single draw.
DrawMesh& RenderSystem::openMesh(const std::string& sprite, Vec2 rasterSize, bool additive, bool cloud) {
    if (used_ > 0) {
        DrawCommand& last = commands_[used_ - 1];
        if (last.kind == DrawCommand::Kind::Mesh && last.mesh.sprite == sprite &&
            last.mesh.additive == additive && last.mesh.cloud == cloud &&
            last.mesh.rasterSize == rasterSize && !last.mesh.clip) {
            fresh_ = false;
            return last.mesh;
        }
    }
    DrawMesh& mesh = push(DrawCommand::Kind::Mesh).mesh;
    mesh.sprite = sprite;
    mesh.rasterSize = rasterSize;
    mesh.additive = additive;
    mesh.cloud = cloud;
    mesh.clip.reset();
    mesh.vertices.clear();
    mesh.indices.clear();
    fresh_ = true;
    return mesh;
}

// Must follow openMesh() with no push in between, as it looks at the last command. fresh_ limits
// the drop to a mesh opened just now, never one that was merged into.
void RenderSystem::closeMesh() {
    if (fresh_ && commands_[used_ - 1].mesh.vertices.empty()) --used_;  // nothing visible: no command
    fresh_ = false;
}

// The backend draws the whole vector, so its size must equal used_. Surplus commands move to
// spare_ rather than being destroyed, keeping their buffers for a longer frame.
void RenderSystem::finish() {
    while (commands_.size() > used_) {
        spare_.push_back(std::move(commands_.back()));
        commands_.pop_back();
    }
}

}  // namespace engine::media
