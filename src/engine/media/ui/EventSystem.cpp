// Interface pointer routing. The frame's raw events are walked in order, so a press and a
// release inside one frame are both seen; movement is gathered and checked for dragging once
// per frame (and before a release), so drag events come one per moving frame.
#include "engine/media/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Layout.h"
#include "engine/media/ui/Ui.h"

namespace engine::media {

namespace {
bool takesRaycast(Component& c) {
    if (!c.enabled() || !c.isAlive() || c.internal().destroyed) return false;
    if (auto* image = as<Image>(&c)) return image->raycastTarget;
    if (auto* text = as<Text>(&c)) return text->raycastTarget;
    return false;
}

bool handles(Component& c) {
    return c.handlesPointer() && c.isLive() && !c.internal().destroyed;
}
}  // namespace

void UiEventSystem::sceneLoaded(Engine&, int) {
    gesture_ = {};
}

void UiEventSystem::beforeUpdate(Engine& engine) {
    for (const PointerInput& e : engine.input().frameEvents()) {
        switch (e.kind) {
            case PointerInput::Kind::Down:
                press(engine, e.position);
                break;
            case PointerInput::Kind::Move:
                move(e.position);
                break;
            case PointerInput::Kind::Up:
                release(engine, e.position, e.cancelled);
                break;
        }
    }
    checkDrag(engine);
}

GameObject* UiEventSystem::elementAt(Engine& engine, Vec2 screen) {
    GameObject* top = nullptr;
    auto visit = [&](GameObject& object, const ElementFrame& frame) {
        for (auto& c : object.components()) {
            if (!takesRaycast(*c)) continue;
            if (const auto p = toLocal(frame, screen); p && frame.local.contains(*p)) top = &object;
            return;
        }
    };
    collectCanvases(engine, canvases_);
    for (Canvas* canvas : canvases_) walkCanvas(canvas->gameObject(), canvasFrame(*canvas), visit);
    return top;  // the last hit in draw order is the one on top
}

GameObject* UiEventSystem::handlerFor(GameObject* element) {
    for (GameObject* o = element; o; o = o->parent())
        for (auto& c : o->components())
            if (handles(*c)) return o;
    return nullptr;
}

PointerEvent UiEventSystem::eventAt(Engine& engine, Vec2 at) {
    PointerEvent e;
    e.position = at;
    e.pressPosition = gesture_.pressPosition;
    e.delta = at - gesture_.lastEventPosition;
    if (Camera* camera = Camera::main(engine)) e.worldPosition = camera->screenToWorld({at.x, at.y, 0});
    e.pressTarget = gesture_.handler.get();
    return e;
}

void UiEventSystem::send(Engine& engine, GameObject* target, void (Component::*callback)(const PointerEvent&),
                         const char* name) {
    if (!target) return;
    const PointerEvent e = eventAt(engine, gesture_.position);
    // Taken first: a handler may add or remove components while it runs.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->components())
        if (handles(*c)) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (c && handles(*c)) engine.guarded(*c, name, [&] { (c->*callback)(e); });
    }
}

void UiEventSystem::press(Engine& engine, Vec2 at) {
    if (gesture_.down) release(engine, gesture_.position);  // a press without its release: close it first
    gesture_ = {};
    gesture_.down = true;
    gesture_.pressPosition = gesture_.position = gesture_.lastEventPosition = at;
    gesture_.handler = handlerFor(elementAt(engine, at));
    send(engine, gesture_.handler.get(), &Component::onPointerDown, "onPointerDown");
}

void UiEventSystem::move(Vec2 at) {
    if (!gesture_.down || at == gesture_.position) return;
    gesture_.position = at;
    gesture_.moved = true;
}

void UiEventSystem::checkDrag(Engine& engine) {
    if (!gesture_.down || !gesture_.moved) return;
    gesture_.moved = false;
    GameObject* target = gesture_.handler.get();
    if (!gesture_.dragging) {
        const Vec2 d = gesture_.position - gesture_.pressPosition;
        if (d.x * d.x + d.y * d.y < kDragThreshold * kDragThreshold) return;
        gesture_.dragging = true;
        send(engine, target, &Component::onBeginDrag, "onBeginDrag");
    }
    send(engine, target, &Component::onDrag, "onDrag");
    gesture_.lastEventPosition = gesture_.position;
}

void UiEventSystem::release(Engine& engine, Vec2 at, bool cancelled) {
    if (!gesture_.down) return;
    move(at);
    checkDrag(engine);
    // Hit-tested before the release runs, since the release may change what is on screen.
    GameObject* over = handlerFor(elementAt(engine, at));
    GameObject* target = gesture_.handler.get();
    send(engine, target, &Component::onPointerUp, "onPointerUp");
    if (target && over == target && !cancelled)
        send(engine, target, &Component::onPointerClick, "onPointerClick");
    if (gesture_.dragging) send(engine, target, &Component::onEndDrag, "onEndDrag");
    gesture_ = {};
}

}  // namespace engine::media
