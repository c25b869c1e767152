/*
 * Runs an engine on an in-memory store for the core tests and turns what happens inside it into
 * strings a test can compare. A test makes a CoreWorld, adds recorders through object(), advances
 * frames and reads the callbacks with take(). Recorders made by object() share the world's one
 * journal, which keeps the order of callbacks across objects, while engine errors and warnings
 * reach their own lists through a log sink.
 */
#include "support/CoreFixtures.h"

#include "engine/core/Assets.h"
#include "engine/scene/SceneFiles.h"

namespace coretest {

int CoreMemoryStore::getInt(const std::string& key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void CoreMemoryStore::deleteAll() {
    ints_.clear();
    strings_.clear();
}

std::optional<std::string> CoreMemoryStore::getString(const std::string& key) const {
    auto it = strings_.find(key);
    if (it == strings_.end()) return std::nullopt;
    return it->second;
}

void CoreRecorder::say(const std::string& what) const {
    if (journal) journal->push_back(what);
}

// With no label, awake on an object named A gives "create(A)", and gaining focus gives
// "focus(true)(A)". The line is written before the hook runs, so whatever the hook records comes
// after it.
void CoreRecorder::note(const char* what, const std::function<void(CoreRecorder&)>& hook) {
    say(std::string(what) + "(" + (label.empty() ? gameObject().name() : label) + ")");
    if (!hook) return;
    auto copy = hook;  // the hook may clear itself
    copy(*this);
}

// The flag silences only the journal line; the hook runs either way.
void CoreRecorder::frameNote(const char* what, const std::function<void(CoreRecorder&)>& hook) {
    if (recordFrames) say(std::string(what) + "(" + (label.empty() ? gameObject().name() : label) + ")");
    if (!hook) return;
    auto copy = hook;  // the hook may clear itself
    copy(*this);
}

CoreWorld::CoreWorld() {
    auto builder = registry.add<CoreRecorder>("CoreRecorder");
    builder.op("Hide", &CoreRecorder::Hide).op("Boom", &CoreRecorder::Boom);
    // Copy-only fields written by hand, so these tests need no field codecs.
    engine::FieldDesc label;
    label.name = "label";
    label.copy = [](const engine::Component& from, engine::Component& to, const engine::CloneMap&) {
        static_cast<CoreRecorder&>(to).label = static_cast<const CoreRecorder&>(from).label;
    };
    engine::FieldDesc target;
    target.name = "target";
    // References go through the clone map so that they can point at the cloned objects. The
    // journal pointer is copied as it is, so clone and source write to the same list.
    target.copy = [](const engine::Component& from, engine::Component& to, const engine::CloneMap& map) {
        auto& dst = static_cast<CoreRecorder&>(to);
        dst.target = map.remap(static_cast<const CoreRecorder&>(from).target.get());
        dst.peer = map.remap(static_cast<const CoreRecorder&>(from).peer.get());
        dst.journal = static_cast<const CoreRecorder&>(from).journal;
    };
    builder.desc().fields.push_back(label);
    builder.desc().fields.push_back(target);
    engine = std::make_unique<engine::Engine>(registry, store, device);
    engine->setSceneProvider(&scenes);
    engine->log().setStderr(false);
    engine->log().addSink([this](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error) errors.push_back(text);
        if (level == engine::LogLevel::Warning) warnings.push_back(text);
    });
}

CoreRecorder& CoreWorld::object(const std::string& name, engine::GameObject* parent, bool active,
                                bool enabled) {
    engine::GameObject& o = engine->createObject(name, parent);
    if (engine->isBuildingScene()) {
        o.setActive(active);
        auto& r = static_cast<CoreRecorder&>(o.addComponent(std::make_unique<CoreRecorder>()));
        r.journal = &journal;
        r.setEnabledFlagOnly(enabled);
        return r;
    }
    // At run time: set the flags before the component is added, so no callback runs early.
    o.setActive(active);
    auto rec = std::make_unique<CoreRecorder>();
    // Set before the add as well: say() drops lines while the journal is null, so callbacks run by
    // the add would go unrecorded.
    rec->journal = &journal;
    rec->setEnabledFlagOnly(enabled);
    return static_cast<CoreRecorder&>(o.addComponent(std::move(rec)));
}

void CoreWorld::frame(int count, double delta) {
    for (int i = 0; i < count; ++i) engine->frame(delta, false);
}

std::vector<std::string> CoreWorld::take() {
    auto out = std::move(journal);
    // A moved-from vector has unspecified contents; clearing it makes the next take() start from
    // empty.
    journal.clear();
    return out;
}

std::vector<std::string> sceneFileProblems(const std::filesystem::path& root, engine::Registry& registry) {
    engine::Assets assets(root);
    engine::SceneFiles scenes(assets);
    // Only a SceneLoadError becomes a result; other exceptions reach the caller.
    try {
        scenes.checkAll(registry);
    } catch (const engine::SceneLoadError& e) {
        return e.problems();
    }
    return {};
}

CaughtChecks::CaughtChecks()
    : previous_(
          engine::setCheckHandler([this](const engine::CheckFailure& f) { messages.push_back(f.message); })) {
}

// Puts back the handler the constructor replaced, so nested catchers have to end in reverse order.
CaughtChecks::~CaughtChecks() {
    engine::setCheckHandler(std::move(previous_));
}

}  // namespace coretest
