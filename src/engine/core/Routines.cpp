// Delayed routines (coroutines the engine owns) and calls scheduled by operation name. Both are
// resumed or fired in the routines step of a later frame, ordered by due time and then by start
// order.
#include <algorithm>

#include "engine/core/Check.h"
#include "engine/core/EngineImpl.h"
#include "engine/core/TypeInfo.h"

namespace engine {

namespace {

// Rethrowing is how the stored exception's type is recovered; one not derived from std::exception
// has no message to read, so it gets a fixed text.
std::string describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}
// "TYPE at PATH", as the messages name a component.
std::string where(const Component& c) {
    return c.typeName() + " at " + (c.hasObject() ? c.gameObject().path() : std::string("(no object)"));
}
}  // namespace

// The frame test is strict, so a wait of zero seconds set on frame 10 is not due before frame 11.
// The time test allows a thousandth of the frame: at 0.02 s a frame, a due time of 1.5 counts as
// reached from about 1.49998.
bool Engine::Impl::isDue(double due, int64_t frame) const {
    return frame < engine.time_.frameCount && engine.time_.reached(engine.time_.time, due);
}

// A refused start returns a handle with id 0, and the coroutine is destroyed with the `routine`
// parameter that still owns it.
RoutineHandle Engine::Impl::startRoutine(Component& owner, Routine routine) {
    if (!routine.handle()) return {};
    GameObject& object = owner.gameObject();
    if (!object.activeInHierarchy() || owner.internal().destroyed) {
        engine.log().error(
            owner.typeName() + " at " + object.path() +
            ": cannot start a routine: the object is inactive or destroyed (activate it first)");
        return {};
    }
    RoutineRecord r;
    r.id = nextRoutineId++;
    r.owner = &owner;
    // Ownership passes to the record here; from now on killRoutine or resumeRoutine destroys the
    // coroutine.
    r.handle = routine.release();
    routines.push_back(r);
    // Counted before the first resume, because a body that ends without waiting reaches
    // killRoutine, which takes the count down again.
    ++owner.internal().routines;
    resumeRoutine(routines.size() - 1);
    // The body may already have ended. `r` is a local copy, so its id is still good, and stopping
    // it then does nothing.
    return {r.id};
}

// Runs the body to its next wait or its end, then records when to go on. `running` keeps
// killRoutine from destroying the coroutine while its own code is executing; `dead` tells
// afterwards that the destruction was left to this method.
void Engine::Impl::resumeRoutine(size_t index) {
    Routine::Handle h = routines[index].handle;
    routines[index].running = true;
    h.resume();
    RoutineRecord& r = routines[index];  // the body may have started routines: fetch again
    r.running = false;
    if (r.dead) {  // stopped from inside its own body
        h.destroy();
        r.handle = {};
        return;
    }
    auto& promise = h.promise();
    if (h.done()) {
        Component* owner = r.owner;
        // Copied out first: the promise lives inside the coroutine that killRoutine destroys.
        std::exception_ptr failure = promise.failure;
        killRoutine(r);
        if (failure) engine.reportFailure(*owner, "routine", describe(failure));
        return;
    }
    // The wait counts from the frame that resumed the body, not from the previous due time, so
    // lateness adds up over repeated waits. At time 2.0, WaitSeconds{0.5} gives due 2.5. A
    // next-frame or negative wait gives 2.0, and the frame number alone holds it back.
    r.waitFrame = engine.time_.frameCount;
    double wait = promise.wait == Routine::promise_type::Wait::Seconds
                      ? static_cast<double>(std::max(0.0f, promise.waitSeconds))
                      : 0.0;
    r.due = engine.time_.time + wait;
}

// Marks the record dead once, so the owner's count drops once. The record itself stays in
// `routines` until resumeDueRoutines sweeps it, which keeps the indices of a step in progress
// valid.
void Engine::Impl::killRoutine(RoutineRecord& r) {
    if (r.dead) return;
    r.dead = true;
    --r.owner->internal().routines;
    if (!r.running && r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
}

// A handle stops only a routine of the component that started it: another component's handle
// (a copy kept in the wrong place) is a mistake in the code, and stops nothing.
void Engine::Impl::stopRoutine(const Component& owner, uint64_t id) {
    for (auto& r : routines) {
        if (r.id != id || r.dead) continue;
        if (!SMOULDER_CHECK(r.owner == &owner, "stopRoutine on " + where(owner) +
                                                   ": the handle is of a routine of " + where(*r.owner) +
                                                   "; stop it on the component that started it"))
            return;
        return killRoutine(r);
    }
}

void Engine::Impl::stopRoutinesOf(const Component& owner) {
    // The live count spares the scan for a component with no routines, so it must match the
    // records that are not dead.
    if (const_cast<Component&>(owner).internal().routines == 0) return;
    for (auto& r : routines)
        if (r.owner == &owner) killRoutine(r);
}

// The due set is fixed before a body runs, so routines started during the step are not added to
// it. A due time of 1.2 with id 9 goes before 1.3 with id 4. `dueScratch` is shared with
// fireDueInvokes, so neither step may run inside the other.
void Engine::Impl::resumeDueRoutines() {
    dueScratch.clear();
    for (size_t i = 0; i < routines.size(); ++i)
        if (!routines[i].dead && !routines[i].running && isDue(routines[i].due, routines[i].waitFrame))
            dueScratch.push_back(i);
    std::sort(dueScratch.begin(), dueScratch.end(), [this](size_t a, size_t b) {
        return routines[a].due != routines[b].due ? routines[a].due < routines[b].due
                                                  : routines[a].id < routines[b].id;
    });
    // Checked again because an earlier body of this step may have stopped this routine.
    for (size_t i : dueScratch)
        if (!routines[i].dead) resumeRoutine(i);
    // Erasing moves records, so it waits until the indices are used up. A dead record still
    // running stays, as its coroutine is yet to be destroyed.
    std::erase_if(routines, [](const RoutineRecord& r) { return r.dead && !r.running; });
}

// A null `op` matches all operations of the owner. Records are marked, not erased, because a
// called operation may cancel others while fireDueInvokes is walking its indices.
void Engine::Impl::cancelInvokesOf(const Component& owner, const std::string* op) {
    if (const_cast<Component&>(owner).internal().invokes == 0) return;
    for (auto& r : invokes) {
        if (r.dead || r.owner != &owner || (op && r.op->name != *op)) continue;
        r.dead = true;
        --r.owner->internal().invokes;
    }
}

void Engine::Impl::fireDueInvokes() {
    dueScratch.clear();
    for (size_t i = 0; i < invokes.size(); ++i)
        if (!invokes[i].dead && isDue(invokes[i].due, invokes[i].frame)) dueScratch.push_back(i);
    std::sort(dueScratch.begin(), dueScratch.end(), [this](size_t a, size_t b) {
        return invokes[a].due != invokes[b].due ? invokes[a].due < invokes[b].due
                                                : invokes[a].seq < invokes[b].seq;
    });
    for (size_t i : dueScratch) {
        if (invokes[i].dead) continue;  // cancelled by an earlier call of this step
        // Marked dead and counted off before the call, so the operation can schedule itself again:
        // that makes a new record, due on a later frame at the earliest.
        invokes[i].dead = true;
        // Owner and operation are copied out because the call may add to `invokes` and move its
        // records.
        Component* owner = invokes[i].owner;
        const OpDesc* op = invokes[i].op;
        --owner->internal().invokes;
        engine.guarded(*owner, op->name.c_str(), [&] { op->call(*owner, Arg{}); });
    }
    std::erase_if(invokes, [](const InvokeRecord& r) { return r.dead; });
}

// --- the component side

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().impl().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (handle) engine().impl().stopRoutine(*this, handle.id);
}

void Component::stopAllRoutines() {
    engine().impl().stopRoutinesOf(*this);
}

// A wrong name or an operation with an argument throws here, at the scheduling call, rather than
// when the time comes.
void Component::invoke(const std::string& op, float seconds) {
    if (!type_)
        throw Error("cannot schedule \"" + op + "\" on " + typeName() +
                    ": the type is not registered, so it has no operations by name");
    // The record keeps this pointer into the type's `ops`, so that list must not change while
    // calls are pending.
    const OpDesc* desc = type_->op(op);
    if (!desc)
        throw Error("cannot schedule \"" + op + "\" on " + typeName() + ": the type has no such operation");
    if (desc->arg != ArgKind::None)
        throw Error("cannot schedule \"" + op + "\" on " + typeName() + ": it takes an argument (" +
                    toString(desc->arg) + ") and a scheduled call passes none");
    // Comes after the name checks, so a bad name throws even on a destroyed component; a good one
    // is dropped silently.
    if (internal_.destroyed) return;
    Engine::Impl& impl = engine().impl();
    const Time& t = engine().time();
    // A negative delay counts as zero: -1 at time 3.0 is due at 3.0, and the frame number holds it
    // until the next frame.
    impl.invokes.push_back({impl.nextInvokeSeq++, this, desc,
                            t.time + static_cast<double>(std::max(0.0f, seconds)), t.frameCount, false});
    ++internal_.invokes;
}

void Component::cancelInvoke(const std::string& op) {
    engine().impl().cancelInvokesOf(*this, &op);
}

void Component::cancelInvoke() {
    engine().impl().cancelInvokesOf(*this, nullptr);
}

// False during the operation's own scheduled call, unless another is pending, since that record is
// already dead.
bool Component::isInvoking(const std::string& op) const {
    if (internal_.invokes == 0) return false;
    for (auto& r : engine().impl().invokes)
        if (!r.dead && r.owner == this && r.op->name == op) return true;
    return false;
}

}  // namespace engine
