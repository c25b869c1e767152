// Engine: the frame loop in its fixed order, scene switches, building mode, copies and focus.
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/Pause.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// While alive, the engine is in building mode and records every object created, so a failed
// build can be undone and a finished one activated. Nested builds share the outer record.
class BuildScope {
public:
    explicit BuildScope(Engine& engine)
        : engine_(engine), impl_(engine.impl()), wasBuilding_(engine.building_) {
        log_ = impl_.buildLog ? impl_.buildLog : &own_;
        start_ = log_->size();
        impl_.buildLog = log_;
        engine.building_ = true;
    }
    ~BuildScope() {
        engine_.building_ = wasBuilding_;
        if (log_ == &own_) impl_.buildLog = nullptr;
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

    // Deletes what this build created, without callbacks.
    void undo() {
        for (size_t i = log_->size(); i-- > start_;)
            if (GameObject* o = (*log_)[i].get()) impl_.eraseObject(*o);
        log_->resize(start_);
    }
    // The objects this build created whose parent it did not create, in creation order.
    std::vector<GameObject*> tops() const {
        std::vector<GameObject*> out;
        for (size_t i = start_; i < log_->size(); ++i)
            if (GameObject* o = (*log_)[i].get(); o && !(o->parent() && o->parent()->internal().building))
                out.push_back(o);
        return out;
    }
    // Leaves building mode for this build's objects and runs their create/enable
    // (docs/engine.md, Activation inside callbacks).
    void activate() {
        if (wasBuilding_) return;  // the outer build activates everything at its end
        std::vector<GameObject*> top = tops();
        for (size_t i = start_; i < log_->size(); ++i)
            if (GameObject* o = (*log_)[i].get()) o->internal().building = false;
        engine_.building_ = false;
        for (GameObject* o : top) impl_.activateTree(*o);
    }

private:
    Engine& engine_;
    Engine::Impl& impl_;
    bool wasBuilding_;
    std::vector<Ref<GameObject>> own_;
    std::vector<Ref<GameObject>>* log_;
    size_t start_ = 0;
};

size_t Engine::slotIndex(const std::type_info& type) {
    // Each slot type asks once (its number is kept in a static), so a walk is cheap here; the
    // comparison is type_info's own, which tells apart two types of one name in unnamed
    // namespaces of two files and finds one type whose type_info another shared object copied.
    // Never destroyed: an object destroyed at exit may still look up a slot type not seen yet.
    struct Numbers {
        std::mutex mutex;
        std::vector<const std::type_info*> types;
    };
    static Numbers* const numbers = new Numbers;
    std::lock_guard lock(numbers->mutex);
    for (size_t i = 0; i < numbers->types.size(); ++i)
        if (*numbers->types[i] == type) return i;
    numbers->types.push_back(&type);
    return numbers->types.size() - 1;
}

Engine::Engine(Registry& registry, SettingsStore& settings, Device& device, EngineConfig config)
    : registry_(registry), settings_(settings), device_(device), impl_(std::make_unique<Impl>(*this)) {
    time_.fixedDeltaTime = static_cast<float>(config.fixedStep);
    config_ = config;
    mainThread_.setFailureHandler(
        [this](const std::string& what) { log_.error("main-thread callback failed: " + what); });
}

// Shutting down runs no callbacks: the game and its services may already be gone.
Engine::~Engine() {
    for (auto& r : impl_->routines)
        if (r.handle) r.handle.destroy();
    impl_->routines.clear();
    impl_->invokes.clear();
    while (!impl_->roots.empty()) impl_->eraseObject(*impl_->roots.back());
    while (!slots_.empty()) {  // newest first; one going no longer finds itself nor the newer
        std::shared_ptr<void> value = std::move(slots_.back().value);
        slotsByIndex_[slots_.back().index] = nullptr;
        slots_.pop_back();
        value.reset();
    }
}

// --- the frame

void Engine::frame(double realDelta, bool render) {
    Impl& impl = *impl_;
    // The clock of real seconds since start takes the whole frame: a headless run at 1 fps is one
    // second a frame, and a stalled window frame still moves it on. The frame's deltas, real
    // and scaled, keep the cap.
    double elapsed = std::isfinite(realDelta) ? std::max(realDelta, 0.0) : 0.0;
    double real = std::min(elapsed, config_.maxDelta);
    float scale = pendingTimeScale_;
    // A paused game's time stands still (the real clock goes on); so do its fixed steps.
    const bool pausedAtStart = Pause::on(*this);
    time_.frameCount += 1;
    time_.timeScale = scale;
    // Game time is held to the same cap, so a long frame at a scale above 1 still runs at most
    // 16 fixed steps.
    double delta = pausedAtStart ? 0.0 : std::min(real * scale, config_.maxDelta);
    time_.exactDeltaTime = delta;
    time_.deltaTime = static_cast<float>(delta);
    time_.unscaledDeltaTime = static_cast<float>(real);
    time_.time = gameClock_.add(delta);
    time_.unscaledTime = realClock_.add(elapsed);

    // While paused only the focus callbacks run; a scene switch asked for waits for the game.
    auto running = [this] { return !Pause::on(*this); };
    if (impl.pendingScene && running()) {  // 1
        int index = *impl.pendingScene;
        impl.pendingScene.reset();
        impl.switchScene(index);
    }
    if (impl.pendingFocus) {  // 2
        bool focused = *impl.pendingFocus;
        impl.pendingFocus.reset();
        if (focused != focused_) {
            focused_ = focused;
            impl.deliverFocus(focused);
        }
    }
    if (!running()) {
        pausedFrame(render, false);
        return;
    }
    impl.flushStarts();  // 3
    if (impl.launchFocusPending) {
        impl.launchFocusPending = false;
        impl.deliverFocus(true);
    }
    if (scale > 0.0f) {  // 4
        // All the steps of a frame are one pass: what becomes live in one waits for the next frame.
        size_t fixedBound = impl.passSize(Impl::fixedPass);
        double step = config_.fixedStep;
        // A capped frame plus the part of a step left over from before could make one step
        // more than the cap allows; that step waits for the next frame instead. The fixed clock
        // is a count of steps, so it never drifts from game time.
        int maxSteps = std::max(1, static_cast<int>(config_.maxDelta / step + 1e-9));
        for (int steps = 0;
             steps < maxSteps && time_.reached(time_.time, static_cast<double>(fixedSteps_ + 1) * step);
             ++steps) {
            ++fixedSteps_;
            time_.fixedTime = static_cast<double>(fixedSteps_) * step;
            impl.forEachLive(Impl::fixedPass, "fixedUpdate", fixedBound,
                             [](Component& c) { c.fixedUpdate(); });
        }
    }
    impl.squeezeLive();
    impl.flushStarts();
    input_.sample();  // 5
    for (size_t i = 0; i < impl.systems.size(); ++i) impl.systems[i]->afterInputSampled(*this);
    size_t updateBound = impl.passSize(Impl::updatePass);  // 6: what becomes live from here on waits a frame
    for (size_t i = 0; i < impl.systems.size(); ++i) impl.systems[i]->beforeUpdate(*this);
    mainThread_.drain();
    if (!running()) {  // a service's answer paused the game: the rest of the frame waits for it
        pausedFrame(render, true);
        return;
    }
    impl.forEachLive(Impl::updatePass, "update", updateBound, [](Component& c) { c.update(); });
    impl.squeezeLive();
    impl.flushStarts();  // 7
    for (size_t i = 0; i < impl.systems.size(); ++i) impl.systems[i]->beforeRoutines(*this);
    if (scale > 0.0f) {
        impl.resumeDueRoutines();
        impl.fireDueInvokes();
    }
    for (size_t i = 0; i < impl.systems.size(); ++i) impl.systems[i]->animate(*this);  // 8
    impl.forEachLive(Impl::latePass, "lateUpdate", impl.passSize(Impl::latePass),      // 9
                     [](Component& c) { c.lateUpdate(); });
    impl.squeezeLive();
    impl.processDestroys();  // 10
    impl.squeezeLive();
    if (render)  // 11
        for (size_t i = 0; i < impl.systems.size(); ++i) impl.systems[i]->render(*this);
}

// A paused frame: the outside services' answers and drawing, nothing of the game. Input stays
// queued, so a release made while the game was covered reaches it when it runs again.
void Engine::pausedFrame(bool render, bool drained) {
    Impl& impl = *impl_;
    if (!drained) {
        for (size_t i = 0; i < impl.systems.size(); ++i)
            if (impl.systems[i]->runsWhilePaused()) impl.systems[i]->beforeUpdate(*this);
        mainThread_.drain();
    }
    if (render)
        for (size_t i = 0; i < impl.systems.size(); ++i) impl.systems[i]->render(*this);
}

void Engine::setTimeScale(float scale) {
    pendingTimeScale_ = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
}

void Engine::addSystem(EngineSystem* system) {
    if (system && std::find(impl_->systems.begin(), impl_->systems.end(), system) == impl_->systems.end())
        impl_->systems.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) {
    std::erase(impl_->systems, system);
}

// --- scenes

void Engine::loadScene(int index) {
    if (!provider_ || !provider_->hasScene(index)) {
        log_.error("cannot load scene " + std::to_string(index) +
                   ": there is no scene file with that index; staying in " +
                   (sceneIndex_ < 0 ? std::string("no scene") : "scene " + std::to_string(sceneIndex_)));
        return;
    }
    impl_->pendingScene = index;
}

namespace {
// Hides the old scene's objects while the next one is built, so paths resolve into the new one.
class HideOldScene {
public:
    explicit HideOldScene(Engine::Impl& impl, const Engine& engine) {
        for (GameObject* r : impl.roots)
            if (!engine.survivesLoads(*r) && !r->internal().hidden) {
                r->internal().hidden = true;
                hidden_.emplace_back(r);
            }
    }
    ~HideOldScene() {
        for (auto& r : hidden_)
            if (GameObject* o = r.get()) o->internal().hidden = false;
    }
    HideOldScene(const HideOldScene&) = delete;
    HideOldScene& operator=(const HideOldScene&) = delete;
    std::vector<GameObject*> objects() const {
        std::vector<GameObject*> out;
        for (auto& r : hidden_)
            if (GameObject* o = r.get()) out.push_back(o);
        return out;
    }

private:
    std::vector<Ref<GameObject>> hidden_;
};
}  // namespace

void Engine::Impl::switchScene(int index) {
    Engine& e = engine;
    HideOldScene old(*this, e);
    BuildScope build(e);
    try {
        if (!e.provider_) throw Error("no scene provider is set");
        e.provider_->build(e, index);
    } catch (const std::exception& ex) {
        build.undo();
        e.log_.error(
            "cannot load scene " + std::to_string(index) + ": " + ex.what() + "; staying in " +
            (e.sceneIndex_ < 0 ? std::string("no scene") : "scene " + std::to_string(e.sceneIndex_)));
        return;
    }
    for (GameObject* o : old.objects()) requestDestroy(*o);  // disable now, destroy just below
    processDestroys();
    if (e.sceneIndex_ < 0) launchFocusPending = true;
    e.sceneIndex_ = index;
    build.activate();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->sceneLoaded(e, index);
}

void Engine::checkScene(int index) {
    if (!provider_ || !provider_->hasScene(index))
        throw Error("there is no scene file with index " + std::to_string(index));
    HideOldScene old(*impl_, *this);
    BuildScope build(*this);
    try {
        provider_->build(*this, index);
    } catch (...) {
        build.undo();
        throw;
    }
    build.undo();
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* r : impl_->roots)
        if (!r->internal().hidden) out.push_back(r);
    return out;
}

GameObject* Engine::find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string_view first(path.data(), slash == std::string::npos ? path.size() : slash);
    for (GameObject* r : impl_->roots) {
        if (r->internal().hidden || r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* found = r->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

namespace {
void collectTree(GameObject& o, std::vector<Component*>& out) {
    for (auto& c : o.components()) out.push_back(c.get());
    for (GameObject* child : o.children()) collectTree(*child, out);
}
}  // namespace

const std::vector<std::unique_ptr<Engine::LiveTypeList>>& Engine::liveTypeLists() const {
    return impl_->liveTypes;
}

void Engine::collect(std::vector<Component*>& out) const {
    for (GameObject* r : impl_->roots)
        if (!r->internal().hidden) collectTree(*r, out);
}

// --- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    if (parent &&
        !SMOULDER_CHECK(&parent->engine() == this,
                        "createObject(\"" + name + "\"): the parent " + parent->path() +
                            " belongs to another engine; create the object through parent->engine()"))
        parent = nullptr;  // made a root of this engine instead
    auto made = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *made;
    o.internal().slot = impl_->owned.size();
    impl_->owned.push_back(std::move(made));
    impl_->attach(o, parent);
    if (building_ && impl_->buildLog) {
        o.internal().building = true;
        impl_->buildLog->emplace_back(&o);
    }
    if (parent && parent->internal().destroyed) impl_->requestDestroy(o);
    return o;
}

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    BuildScope build(*this);
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* copy = nullptr;
    try {
        copy = &impl_->copyTree(original, parent, map, pairs);
        for (auto& [from, to] : pairs) from->type()->copyFields(*from, *to, map);
    } catch (...) {
        build.undo();
        throw;
    }
    build.activate();
    return *copy;
}

GameObject& Engine::instantiate(const ObjectTemplate& definition, GameObject* parent) {
    BuildScope build(*this);
    GameObject* made = nullptr;
    try {
        made = &definition.build(*this, parent);
    } catch (...) {
        build.undo();
        throw;
    }
    build.activate();
    return *made;
}

void Engine::destroy(GameObject& object) {
    if (!SMOULDER_CHECK(&object.engine() == this, "destroy(" + object.path() +
                                                      "): the object belongs to another engine; destroy it "
                                                      "through object.engine()"))
        return;
    impl_->requestDestroy(object);
}

void Engine::destroy(Component& component) {
    if (!SMOULDER_CHECK(component.hasObject() && &component.gameObject().engine() == this,
                        "destroy(" + component.typeName() +
                            "): the component is on no object of this engine; destroy it through the "
                            "engine of the object it was added to"))
        return;
    impl_->requestDestroy(component);
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    if (!object.isRoot()) {
        log_.warning("dontDestroyOnLoad(" + object.path() +
                     "): only root objects can survive scene loads; move it to the top level first");
        return;
    }
    object.internal().survives = true;
}

bool Engine::survivesLoads(const GameObject& object) const {
    const GameObject* root = &object;
    while (root->parent()) root = root->parent();
    return const_cast<GameObject*>(root)->internal().survives;
}

// --- focus and failures

void Engine::setFocus(bool focused) {
    impl_->pendingFocus = focused;
}

void Engine::Impl::deliverFocus(bool focused) {
    const std::vector<Component*>& live = lists[everyLive].items;
    for (size_t i = 0, n = live.size(); i < n; ++i)
        if (Component* c = live[i])
            engine.guarded(*c, "onApplicationFocus", [&] { c->onApplicationFocus(focused); });
}

void Engine::reportFailure(const Component& component, const char* callback, const std::string& what) {
    std::string path = component.hasObject() ? component.gameObject().path() : std::string("(no object)");
    log_.error(component.typeName() + " at " + path + ": " + callback + " failed: " + what);
}

}  // namespace engine
