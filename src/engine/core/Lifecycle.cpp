// The lifecycle machinery: components becoming live and leaving, pending starts, scheduled
// destruction, and object ownership. Every callback goes through Engine::guarded.
#include <algorithm>

#include "engine/core/Check.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// The created flag goes up before awake runs, so an awake that activates its own object again
// cannot run a second time. A component already marked destroyed gets no awake.
void Engine::Impl::createComponent(Component& c) {
    auto& in = c.internal();
    if (in.created || in.destroyed) return;
    in.created = true;
    engine.guarded(c, "awake", [&] { c.awake(); });
}

// The flag and the lists are set before onEnable runs, so a callback that disables its own
// component finds it live and makeNotLive can undo everything.
void Engine::Impl::makeLive(Component& c) {
    auto& in = c.internal();
    if (in.live || in.destroyed) return;
    in.live = true;
    enlist(c);
    addLiveOfType(c);
    // startPending keeps the queue free of duplicates: a component disabled and enabled again
    // before flushStarts keeps its one entry.
    if (!in.started && !in.startPending) {
        in.startPending = true;
        pendingStarts.emplace_back(&c);
    }
    engine.guarded(c, "onEnable", [&] { c.onEnable(); });
}

// Leaves the lists before onDisable runs, so a nested call from the callback stops at the live
// check instead of running onDisable again.
void Engine::Impl::makeNotLive(Component& c) {
    auto& in = c.internal();
    if (!in.live) return;
    in.live = false;
    delist(c);
    removeLiveOfType(c);
    engine.guarded(c, "onDisable", [&] { c.onDisable(); });
}

// Create (first time) then enable each component in turn, parents before children. Callbacks
// may change the tree, so everything is re-checked and walked by index.
void Engine::Impl::activateTree(GameObject& object) {
    if (object.internal().destroyed || !object.activeInHierarchy()) return;
    const auto& comps = object.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        // A create may deactivate the object: its later components then get nothing until
        // it is active again.
        if (!object.activeInHierarchy() || object.internal().destroyed) return;
        Component& c = *comps[i];
        createComponent(c);
        // awake may have disabled the component or deactivated the object, so both are asked again
        // after it; makeLive itself turns away a destroyed one.
        if (c.enabled() && object.activeInHierarchy()) makeLive(c);
    }
    const auto& kids = object.children();
    for (size_t i = 0; i < kids.size(); ++i) activateTree(*kids[i]);
}

// Disable every live component of the subtree and stop its routines for good.
void Engine::Impl::deactivateTree(GameObject& object) {
    const auto& comps = object.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        makeNotLive(c);
        // Comes after onDisable, so routines that callback started are stopped too. Scheduled
        // invokes are not cancelled here, only on the destroy paths.
        stopRoutinesOf(c);
    }
    const auto& kids = object.children();
    for (size_t i = 0; i < kids.size(); ++i) deactivateTree(*kids[i]);
}

// A start may enable more components, which makeLive appends to this queue; the size is read each
// turn, so they start in the same flush. An entry whose component has been deleted reads null and
// is skipped.
void Engine::Impl::flushStarts() {
    for (size_t i = 0; i < pendingStarts.size(); ++i) {
        Component* c = pendingStarts[i].get();
        if (!c) continue;
        auto& in = c->internal();
        // Cleared even when the start is skipped below: a component that is not live now is queued
        // afresh by its next makeLive and still gets its start.
        in.startPending = false;
        if (!in.live || in.started || in.destroyed) continue;
        in.started = true;
        engine.guarded(*c, "start", [c] { c->start(); });
    }
    pendingStarts.clear();
}

// Lists go by the exact dynamic type, so a derived component is not in its base type's list. Each
// list sits behind a unique_ptr, which keeps the pointers in liveTypeIndex valid when liveTypes
// grows.
void Engine::Impl::addLiveOfType(Component& c) {
    std::type_index type(typeid(c));
    auto it = liveTypeIndex.find(type);
    if (it == liveTypeIndex.end()) {
        liveTypes.push_back(std::make_unique<LiveTypeList>(LiveTypeList{&typeid(c), {}}));
        it = liveTypeIndex.emplace(type, liveTypes.back().get()).first;
    }
    auto& items = it->second->items;
    c.internal().typeSlot = static_cast<int>(items.size());
    items.push_back(&c);
}

// Swap-remove, so leaving a type with many live components stays cheap.
void Engine::Impl::removeLiveOfType(Component& c) {
    auto list = liveTypeIndex.find(std::type_index(typeid(c)));
    int typeSlot = c.internal().typeSlot;
    if (!SMOULDER_CHECK(list != liveTypeIndex.end() && typeSlot >= 0 &&
                            static_cast<size_t>(typeSlot) < list->second->items.size(),
                        c.typeName() + " leaves a live list by type it is not in"))
        return;
    auto& items = list->second->items;
    auto slot = static_cast<size_t>(typeSlot);
    // With [A, B, C] and A leaving, C moves to slot 0 and the list becomes [C, B], so order within
    // a type is not kept. When c is itself the last item it is written over itself, which is why
    // its own slot is set to -1 only at the end.
    items[slot] = items.back();
    items[slot]->internal().typeSlot = static_cast<int>(slot);
    items.pop_back();
    c.internal().typeSlot = -1;
}

// A component joins every live list its type's callbacks call for, at the end: each list keeps
// the order in which its components became live.
void Engine::Impl::enlist(Component& c) {
    auto& in = c.internal();
    // List 0 takes every live component; lists 1 to 3 take those with the fixed, update and late
    // bits. A component with only kUpdate set joins lists 0 and 2.
    const bool member[listCount] = {true, (in.perFrame & perFrame::kFixed) != 0,
                                    (in.perFrame & perFrame::kUpdate) != 0,
                                    (in.perFrame & perFrame::kLate) != 0};
    for (size_t l = 0; l < listCount; ++l) {
        if (!member[l]) continue;
        in.liveSlots[l] = static_cast<int>(lists[l].items.size());
        lists[l].items.push_back(&c);
    }
}

// Leaves a null in the component's place instead of erasing it, so no other slot moves and a loop
// walking the list by index neither skips nor repeats a component. Readers must expect nulls until
// squeezeLive has run.
void Engine::Impl::delist(Component& c) {
    auto& in = c.internal();
    for (size_t l = 0; l < listCount; ++l) {
        if (in.liveSlots[l] < 0) continue;
        lists[l].items[static_cast<size_t>(in.liveSlots[l])] = nullptr;
        in.liveSlots[l] = -1;
        ++lists[l].holes;
    }
}

// Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], with B's slot going
// from 2 to 1. Because slots move, it must not run while a list is being walked by index.
void Engine::Impl::squeezeLive() {
    for (size_t l = 0; l < listCount; ++l) {
        LiveList& list = lists[l];
        if (list.holes == 0) continue;
        size_t out = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            c->internal().liveSlots[l] = static_cast<int>(out);
            list.items[out++] = c;
        }
        list.items.resize(out);
        list.holes = 0;
    }
}

namespace {
// The whole subtree is marked before any callback runs. createComponent and makeLive turn away
// marked components, so an onDisable cannot bring part of the dying tree back to life.
void markDestroyed(GameObject& object) {
    object.internal().destroyed = true;
    for (auto& c : object.components()) c->internal().destroyed = true;
    for (GameObject* child : object.children()) markDestroyed(*child);
}

void disableForDestroy(Engine::Impl& impl, GameObject& object) {
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        impl.makeNotLive(c);
        impl.stopRoutinesOf(c);
        impl.cancelInvokesOf(c, nullptr);
    }
    for (size_t i = 0; i < object.children().size(); ++i) disableForDestroy(impl, *object.children()[i]);
}

// A component can be reached twice, through its own request and through its object's, so
// destroyCalled lets only one onDestroy through. One that never got awake gets no onDestroy
// either.
void callDestroy(Engine& engine, Component& c) {
    auto& in = c.internal();
    if (in.destroyCalled) return;
    in.destroyCalled = true;
    if (in.created) engine.guarded(c, "onDestroy", [&] { c.onDestroy(); });
}

void callDestroyTree(Engine& engine, GameObject& object) {
    for (size_t i = 0; i < object.components().size(); ++i) callDestroy(engine, *object.components()[i]);
    for (size_t i = 0; i < object.children().size(); ++i) callDestroyTree(engine, *object.children()[i]);
}
}  // namespace

void Engine::Impl::requestDestroy(GameObject& object) {
    if (object.internal().destroyed) return;
    markDestroyed(object);
    disableForDestroy(*this, object);
    // Only the top object is queued; callDestroyTree and eraseObject reach the rest of the subtree
    // from it.
    pendingDestroys.push_back({Ref<GameObject>(&object), {}});
}

void Engine::Impl::requestDestroy(Component& c) {
    if (c.internal().destroyed) return;
    c.internal().destroyed = true;
    makeNotLive(c);
    stopRoutinesOf(c);
    cancelInvokesOf(c, nullptr);
    pendingDestroys.push_back({{}, Ref<Component>(&c)});
}

// The destruction step: every destroy callback first (they may destroy more), then the deletions.
void Engine::Impl::processDestroys() {
    if (pendingDestroys.empty()) return;
    // Walked by index because an onDestroy that requests another destruction appends here, and the
    // new entry then gets its callbacks in this same loop.
    for (size_t i = 0; i < pendingDestroys.size(); ++i) {
        if (GameObject* o = pendingDestroys[i].object.get()) callDestroyTree(engine, *o);
        if (Component* c = pendingDestroys[i].component.get()) callDestroy(engine, *c);
    }
    for (auto& p : pendingDestroys) {
        Component* c = p.component.get();
        // Components of a destroyed object are left to eraseObject, which deletes them together
        // with the object.
        if (!c || c->gameObject().internal().destroyed) continue;
        forgetComponent(*c);
        auto& list = c->gameObject().components_;
        std::erase_if(list, [c](const std::unique_ptr<Component>& u) { return u.get() == c; });
    }
    for (auto& p : pendingDestroys) {
        GameObject* o = p.object.get();
        // If a child is destroyed first and its parent after it, both are queued: the child's
        // entry is passed over here, and erasing the parent takes the child along.
        if (o && !(o->parent() && o->parent()->internal().destroyed)) eraseObject(*o);
    }
    pendingDestroys.clear();
}

// Runs no onDisable. The live lists hold plain pointers, so this must come before the component is
// deleted.
void Engine::Impl::forgetComponent(Component& c) {
    auto& in = c.internal();
    if (in.live) {
        in.live = false;
        delist(c);
        removeLiveOfType(c);
    }
    stopRoutinesOf(c);
    cancelInvokesOf(c, nullptr);
}

void Engine::Impl::eraseObject(GameObject& object) {
    while (!object.children().empty()) eraseObject(*object.children().back());
    for (auto& c : object.components()) forgetComponent(*c);
    detach(object);
    // The last object fills the gap, so nothing else shifts: with [A, B, C] and A going, C takes
    // slot 0 and A is popped from the end. The moved object's slot must be updated, or its own
    // removal would hit the wrong entry.
    size_t slot = object.internal().slot;
    std::swap(owned[slot], owned.back());
    owned[slot]->internal().slot = slot;
    owned.pop_back();  // deletes the object and its components; their Refs read empty from now on
}

// An object without a parent is listed in roots. The reverse iterator is turned into a forward one
// on the same element: for index 1 of 3, it.base() points at index 2 and std::next(it).base() at
// index 1.
void Engine::Impl::detach(GameObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots;
    // From the back: a tree is torn down last child first, which is then found at once (from
    // the front, destroying an object with N children cost N^2).
    if (auto it = std::find(list.rbegin(), list.rend(), &object); it != list.rend())
        list.erase(std::next(it).base());
    object.parent_ = nullptr;
}

// Only adds, at the end of the new list; an object still listed elsewhere must go through detach
// first or it would be in two lists.
void Engine::Impl::attach(GameObject& object, GameObject* parent) {
    object.parent_ = parent;
    (parent ? parent->children_ : roots).push_back(&object);
}

// Copies names, flags, transforms and the component set, parents before children. The values
// inside components are not copied here: map and pairs, shared by the whole recursion, tell the
// caller which copy belongs to which original.
GameObject& Engine::Impl::copyTree(const GameObject& original, GameObject* parent, CloneMap& map,
                                   std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject& copy = engine.createObject(original.name(), parent);
    copy.active_ = original.active_;
    copy.localPosition_ = original.localPosition_;
    copy.localEuler_ = original.localEuler_;
    copy.localScale_ = original.localScale_;
    map.map[&original] = &copy;
    for (auto& c : original.components()) {
        if (c->internal().destroyed) continue;
        const TypeDesc* type = c->type();
        if (!type || !type->create) {
            engine.log().error("cannot copy " + c->typeName() + " on " + original.path() +
                               ": the type cannot be created by name (register it with a default "
                               "constructor); the copy goes without it");
            continue;
        }
        auto made = type->create();
        // The flag must be in place before addComponent, which on a live object may enable the
        // component inside the call.
        made->setEnabledFlagOnly(c->enabled());
        Component& added = copy.addComponent(std::move(made));
        map.map[c.get()] = &added;
        pairs.emplace_back(c.get(), &added);
    }
    for (size_t i = 0; i < original.children().size(); ++i)
        copyTree(*original.children()[i], &copy, map, pairs);
    return copy;
}

}  // namespace engine
