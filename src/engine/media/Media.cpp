// Registers the media layer's component types and installs its systems on an engine.
#include "engine/media/Media.h"

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Pause.h"
#include "engine/media/MediaCodecs.h"
#include "engine/media/MediaInternal.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/render/ColliderInput.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/RenderSystem.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/ClearOfOverlay.h"
#include "engine/media/ui/EventSystem.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Registry.h"

namespace engine {

// The engine is handed plain pointers to the systems held here, so their addresses must not change
// while they are installed. That is why they sit in one heap object that MediaSystems owns, and
// why its destructor takes them off the engine before this object goes.
struct MediaSystems::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    media::ColliderInputSystem colliders;
    media::UiEventSystem interface;
    std::unique_ptr<EngineSystem> animation, tweens;
    media::RenderSystem render;
    // Keyed by sprite name alone. spriteTexture hands out pointers into this map: unordered_map
    // leaves its elements in place when it grows, and no entry is erased, so they hold until this
    // object is destroyed.
    std::unordered_map<std::string, std::optional<Texture>> textures;  // nullopt: failed to load
};

namespace {

// What the media layer keeps on each engine: its media systems, for the components that need
// the render backend, and the sprites already reported as unreadable without a renderer.
struct MediaSlot {
    // Not owned. Null before a MediaSystems is built on the engine and after the one recorded here
    // is destroyed.
    MediaSystems::Impl* systems = nullptr;
    // Sprite names, so that each is reported once per engine and not on every request.
    std::unordered_set<std::string> warnedWithoutRenderer;
    // Set when the pause listener is added and not cleared again, so a later MediaSystems on the
    // same engine does not add a second one.
    bool holdsSoundOnPause = false;
};

// Creates the slot on first use, so callers always get one to write to; instanceFor only looks.
MediaSlot& mediaSlot(Engine& engine) {
    MediaSlot* slot = engine.slot<MediaSlot>();
    return slot ? *slot : engine.setSlot(std::make_unique<MediaSlot>());
}

// Never creates the slot, which lets it work on a const engine. Null means that no MediaSystems is
// installed.
MediaSystems::Impl* instanceFor(const Engine& engine) {
    const MediaSlot* slot = engine.slot<MediaSlot>();
    return slot ? slot->systems : nullptr;
}

// Members given with `property` go through their getter and setter, while those given with `field`
// are reached by member pointer, with no setter run. Keep a member on `property` if its setter
// does more than store the value.
void registerWorld(Registry& r) {
    r.add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("background", &Camera::background);
    r.add<SpriteRenderer>("SpriteRenderer")
        .property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::setSprite)
        .property("color", &SpriteRenderer::color, &SpriteRenderer::setColor)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("maskInteraction", &SpriteRenderer::maskInteraction)
        .field("coverView", &SpriteRenderer::coverView)
        .field("additive", &SpriteRenderer::additive)
        .field("pivot", &SpriteRenderer::pivot);
    r.add<SpriteMask>("SpriteMask").field("size", &SpriteMask::size);
    // `offset` is declared in Collider2D, so its member pointer has the base class's type; the
    // cast turns it into a member pointer of the type being registered. The circle collider below
    // needs the same.
    r.add<BoxCollider2D>("BoxCollider2D")
        .field("offset", static_cast<Vec2 BoxCollider2D::*>(&Collider2D::offset))
        .field("size", &BoxCollider2D::size);
    r.add<CircleCollider2D>("CircleCollider2D")
        .field("offset", static_cast<Vec2 CircleCollider2D::*>(&Collider2D::offset))
        .field("radius", &CircleCollider2D::radius);
}

void registerLayout(Registry& r) {
    r.add<ClearOfOverlay>("ClearOfOverlay")
        .field("minScale", &ClearOfOverlay::minScale)
        .field("clearOf", &ClearOfOverlay::clearOf);
    r.add<Canvas>("Canvas").field("sortingOrder", &Canvas::sortingOrder);
    r.add<CanvasScaler>("CanvasScaler")
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("fitInside", &CanvasScaler::fitInside);
    r.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
    // `layout` is registered as an operation, a method to call, next to the plain values.
    r.add<GridLayoutGroup>("GridLayoutGroup")
        .field("paddingLeft", &GridLayoutGroup::paddingLeft)
        .field("paddingRight", &GridLayoutGroup::paddingRight)
        .field("paddingTop", &GridLayoutGroup::paddingTop)
        .field("paddingBottom", &GridLayoutGroup::paddingBottom)
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("constraintCount", &GridLayoutGroup::constraintCount)
        .op("layout", &GridLayoutGroup::layout);
}

void registerWidgets(Registry& r) {
    // "type" and "imageType" are two names for the same member, so setting one changes what the
    // other reads.
    r.add<Image>("Image")
        .property("sprite", &Image::sprite, &Image::setSprite)
        .property("color", &Image::color, &Image::setColor)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .field("type", &Image::type)
        .field("imageType", &Image::type)  // "type" names the component in scene files
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget);
    r.add<Text>("Text")
        .property("text", &Text::text, &Text::setText)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("bold", &Text::bold)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget);
    r.add<Button>("Button")
        .property("interactable", &Button::interactable, &Button::setInteractable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("pressedSprite", &Button::pressedSprite)
        .field("disabledSprite", &Button::disabledSprite);
    r.add<ButtonSound>("ButtonSound").field("clip", &ButtonSound::clip).field("volume", &ButtonSound::volume);
    // `isPressed` is registered without a setter: it is state to look at, not to set.
    r.add<PointerTrigger>("PointerTrigger")
        .field("onDown", &PointerTrigger::onDown)
        .field("onUp", &PointerTrigger::onUp)
        .field("onClick", &PointerTrigger::onClick)
        .field("onDragBegin", &PointerTrigger::onDragBegin)
        .field("onDragMove", &PointerTrigger::onDragMove)
        .field("onDragEnd", &PointerTrigger::onDragEnd)
        .field("pressedColor", &PointerTrigger::pressedColor)
        .field("pressedScale", &PointerTrigger::pressedScale)
        .readOnly("isPressed", &PointerTrigger::isPressed);
    r.add<Scrollbar>("Scrollbar")
        .field("handle", &Scrollbar::handle)
        .field("direction", &Scrollbar::direction)
        .field("size", &Scrollbar::size)
        .property("value", &Scrollbar::value, &Scrollbar::setValue)
        .field("onValueChanged", &Scrollbar::onValueChanged);
}

}  // namespace

void registerMediaComponents(Registry& registry) {
    registerWorld(registry);
    registerLayout(registry);
    registerWidgets(registry);
    registerAnimFxAudioComponents(registry);
}

// Adds the systems in the order colliders, interface, animation, tweens, drawing; the destructor
// removes them in reverse. Either factory may return null, and that step is then left out.
MediaSystems::MediaSystems(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    impl_->animation = makeAnimationSystem(engine);
    impl_->tweens = makeTweenSystem(engine);
    engine.addSystem(&impl_->colliders);
    engine.addSystem(&impl_->interface);
    if (impl_->animation) engine.addSystem(impl_->animation.get());
    if (impl_->tweens) engine.addSystem(impl_->tweens.get());
    engine.addSystem(&impl_->render);
    // The newest MediaSystems on an engine takes over the slot, and instanceFor finds that one
    // from here on.
    MediaSlot& slot = mediaSlot(engine);
    slot.systems = impl_.get();
    // A paused game is silent; its sounds go on from where they were when it runs again.
    if (!slot.holdsSoundOnPause) {
        // The listener captures the engine and not this object, so it still works after this
        // MediaSystems is gone. It looks the audio backend up at each pause change, so a backend
        // installed later is found and a missing one is skipped.
        slot.holdsSoundOnPause = true;
        Pause::of(engine).listen([&engine](bool paused, const std::string&) {
            if (AudioBackend* out = engine.slot<AudioBackend>()) out->holdOutput(paused);
        });
    }
}

// This body runs before impl_ is destroyed, so the engine lets go of each system while it still
// exists.
MediaSystems::~MediaSystems() {
    Engine& engine = impl_->engine;
    engine.removeSystem(&impl_->render);
    if (impl_->tweens) engine.removeSystem(impl_->tweens.get());
    if (impl_->animation) engine.removeSystem(impl_->animation.get());
    engine.removeSystem(&impl_->interface);
    engine.removeSystem(&impl_->colliders);
    // Clears the slot only if it still points here. If A and then B were built on one engine,
    // destroying A must leave B registered.
    if (MediaSlot* slot = engine.slot<MediaSlot>(); slot && slot->systems == impl_.get())
        slot->systems = nullptr;
}

// The render system holds the only copy of the backend pointer, so renderBackend and spriteTexture
// see a change at once. Textures already cached, and failures already recorded, are kept.
void MediaSystems::setRenderBackend(RenderBackend* backend) {
    impl_->render.setBackend(backend);
}

namespace media {

// Null in two cases: no MediaSystems on the engine, or one without a backend.
RenderBackend* renderBackend(const Engine& engine) {
    const MediaSystems::Impl* impl = instanceFor(engine);
    return impl ? impl->render.backend() : nullptr;
}

// Both sides must be positive for the device's size to count. A device reporting 0 x 0 with a
// backend output of 1280 x 720 gives 1280 x 720; with no backend either, the caller gets the 0 x 0
// and must cope with it.
Vec2 screenSize(Engine& engine) {
    const Vec2 device = engine.device().screenSize();
    if (device.x > 0 && device.y > 0) return device;
    if (RenderBackend* backend = renderBackend(engine)) return backend->outputSize();
    return device;
}

}  // namespace media

// Returns null when there is no backend or the pixels could not be read. Otherwise the texture
// belongs to the cache in Impl: callers must not delete it, nor keep it beyond the MediaSystems.
const Texture* spriteTexture(Engine& engine, const Sprite& sprite) {
    MediaSystems::Impl* impl = instanceFor(engine);
    RenderBackend* backend = impl ? impl->render.backend() : nullptr;
    if (!backend) {
        // Not cached: a backend set later can still load it.
        if (mediaSlot(engine).warnedWithoutRenderer.insert(sprite.name).second)
            engine.log().warning("Texture: no renderer to read the pixels of sprite '" + sprite.name + "'");
        return nullptr;
    }
    // The entry goes in empty before loading. If the load fails it stays empty, so later calls
    // return null without trying again or repeating the warning.
    auto [it, added] = impl->textures.try_emplace(sprite.name);
    if (added) {
        // Turns a sprite's side into whole pixels: 63.6 becomes 64, while 0.5, a negative number,
        // infinity or NaN becomes 0. The finite check has to come first, as lround has no defined
        // result for infinity or NaN.
        const auto size = [](float v) {
            return std::isfinite(v) && v >= 1 ? static_cast<int>(std::lround(v)) : 0;
        };
        // The size asked for is that of the first sprite seen with this name; a later one with the
        // same name and another size gets the same texture.
        auto pixels = backend->loadPixels(sprite.name, size(sprite.size.x), size(sprite.size.y));
        Texture texture = pixels ? Texture::fromPixels(*pixels) : Texture();
        if (texture.width() > 0)
            it->second = std::move(texture);
        else
            engine.log().warning("Texture: sprite '" + sprite.name + "' has no readable pixels");
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace engine
