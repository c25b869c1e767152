// GameObject: hierarchy, active flags and the 2D transform. Lifecycle work is delegated to the
// engine, which owns every object.
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/TypeInfo.h"

namespace engine {

namespace {
// Written angles are kept; reads fold them once into [0, 360) in single precision, so -100
// reads exactly 260.
float normalizeDegrees(float v) {
    float r = std::fmod(v, 360.0f);
    // fmod keeps the sign of its input, so -100 stays -100 here and becomes 260.
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round up to exactly 360 in single precision; this turns
    // it into 0 and keeps the upper bound exclusive.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
Vec3 normalizeDegrees(Vec3 v) {
    return {normalizeDegrees(v.x), normalizeDegrees(v.y), normalizeDegrees(v.z)};
}
}  // namespace

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), internal_(std::make_unique<Internal>()) {}

// Defaulted here rather than in the header because deleting internal_ needs the full definition of
// Internal, which EngineImpl.h supplies.
GameObject::~GameObject() = default;

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    // Lifecycle work follows the effective state, not the flag: switching an object under an
    // inactive parent changes active_ alone. Objects still being built or already scheduled for
    // destruction also only record the flag.
    if (was == now || internal_->building || internal_->destroyed) return;
    if (now)
        engine_->impl().activateTree(*this);
    else
        engine_->impl().deactivateTree(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent &&
        !SMOULDER_CHECK(&parent->engine() == engine_,
                        "setParent: " + parent->path() + " belongs to another engine than " + path() +
                            "; an object moves only within its own engine (copy it with "
                            "instantiate instead)"))
        return;
    // The walk starts at the new parent itself, so it also refuses making an object its own
    // parent. A cycle would leave every loop up the parent chain, such as path(), without an end.
    for (const GameObject* o = parent; o; o = o->parent_)
        if (o == this)
            throw Error("cannot make " + parent->path() + " the parent of " + path() + ": it is inside it");
    // World values are derived from the current parent chain, so they must be read before detach
    // changes it.
    Vec3 worldPos = position();
    Vec3 worldEuler = eulerAngles();
    Vec3 worldScale = lossyScale();
    bool was = activeInHierarchy();
    Engine::Impl& impl = engine_->impl();
    impl.detach(*this);
    impl.attach(*this, parent);
    // Keeps the rule that destroyed covers everything below a doomed object: moving under one
    // schedules this object too.
    if (parent && parent->internal_->destroyed && !internal_->destroyed) impl.requestDestroy(*this);
    if (keepWorld) {
        setPosition(worldPos);
        setEulerAngles(worldEuler);
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // A parent scale of 0 on an axis cannot be divided out, so the world scale is stored
        // unchanged there. Otherwise world 3 under parent 2 gives local 1.5.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    bool now = activeInHierarchy();
    if (was == now || internal_->building || internal_->destroyed) return;
    if (now)
        impl.activateTree(*this);
    else
        impl.deactivateTree(*this);
}

GameObject& GameObject::child(int index) const {
    if (index < 0 || index >= childCount())
        throw Error(path() + " has no child " + std::to_string(index) + " (it has " +
                    std::to_string(childCount()) + ")");
    return *children_[static_cast<size_t>(index)];
}

GameObject* GameObject::findChild(const std::string& relativePath) const {
    const GameObject* at = this;
    size_t begin = 0;
    // With "A/B" the parts are [0,1) and [2,3), then begin is 4 and the loop ends. The <= lets an
    // empty path or a trailing slash yield one empty part, which matches only a child with an
    // empty name.
    while (at && begin <= relativePath.size()) {
        size_t end = relativePath.find('/', begin);
        if (end == std::string::npos) end = relativePath.size();
        std::string_view part(relativePath.data() + begin, end - begin);
        const GameObject* next = nullptr;
        // The first visible match wins and there is no backtracking: if two siblings share a name,
        // only the first one's children are searched for the next part.
        for (GameObject* c : at->children_)
            if (c->name_ == part && !c->internal_->hidden) {
                next = c;
                break;
            }
        at = next;
        begin = end + 1;
    }
    return const_cast<GameObject*>(at == this ? nullptr : at);
}

namespace {
std::vector<GameObject*>& siblings(GameObject& o, Engine::Impl& impl) {
    return o.parent() ? const_cast<std::vector<GameObject*>&>(o.parent()->children()) : impl.roots;
}
}  // namespace

int GameObject::siblingIndex() const {
    auto& list = siblings(const_cast<GameObject&>(*this), engine_->impl());
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto& list = siblings(*this, engine_->impl());
    auto at = std::find(list.begin(), list.end(), this);
    if (!SMOULDER_CHECK(at != list.end(), path() + " is missing from its parent's list of children")) return;
    list.erase(at);
    // The list is already one shorter here, so its size means last place. Moving A to 2 in A, B, C
    // leaves B, C and then gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void GameObject::setAsLastSibling() {
    setSiblingIndex(static_cast<int>(siblings(*this, engine_->impl()).size()));
}

// --- transform

Affine2D GameObject::localToWorld() const {
    Affine2D local = Affine2D::trs(localPosition_.xy(), localEuler_.z, {localScale_.x, localScale_.y});
    // Recurses to the root, so the cost grows with depth; nothing is cached, and a change to an
    // ancestor shows at the next call.
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    Vec2 xy = parent_->localToWorld().apply(localPosition_.xy());
    // Depth is a plain sum up the chain, untouched by rotation or scale: parent z 5 and local z 2
    // give 7.
    return {xy.x, xy.y, parent_->position().z + localPosition_.z};
}

void GameObject::setPosition(Vec3 p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    Vec2 xy = parent_->worldToLocal().apply(p.xy());
    localPosition_ = {xy.x, xy.y, p.z - parent_->position().z};
}

Vec3 GameObject::localEulerAngles() const {
    return normalizeDegrees(localEuler_);
}

// The written angles summed up the chain, folded once on reading.
Vec3 GameObject::eulerAngles() const {
    Vec3 sum = localEuler_;
    for (const GameObject* p = parent_; p; p = p->parent_) sum = sum + p->localEuler_;
    return normalizeDegrees(sum);
}

void GameObject::setEulerAngles(Vec3 degrees) {
    Vec3 parentSum{};
    for (const GameObject* p = parent_; p; p = p->parent_) parentSum = parentSum + p->localEuler_;
    // Stored without folding: asking for 30 under a parent at 90 stores -60, which reads as 300
    // locally and 30 in the world.
    localEuler_ = degrees - parentSum;
}

Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_)
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

// --- components

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    if (!component) throw Error("cannot add an empty component to " + path());
    Component& c = *component;
    // typeid on the reference gives the concrete type, not Component. The lookup may find no
    // entry, hence the null test on type() below.
    c.attach(*this, engine_->registry().find(std::type_index(typeid(c))));
    if (c.type()) c.internal().perFrame = c.type()->perFrame;
    components_.push_back(std::move(component));
    if (internal_->destroyed) c.internal().destroyed = true;
    // On an inactive object the component is only attached; createComponent and makeLive are not
    // run from here.
    if (internal_->building || internal_->destroyed || !activeInHierarchy()) return c;
    Engine::Impl& impl = engine_->impl();
    impl.createComponent(c);
    // Both conditions are read after createComponent, so a change made during it to the component
    // or the object's active state is respected.
    if (c.enabled() && activeInHierarchy()) impl.makeLive(c);
    return c;
}

Component* GameObject::getComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->isAlive() && c->typeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace engine
