// Routines, delayed calls and delayed destructions (see Scheduler.h).
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

namespace sf {

void Routine::promise_type::unhandled_exception() {
    // Game rules raise no exceptions; one escaping a routine is a programming error.
    std::fputs("fatal: exception escaped a routine\n", stderr);
    std::terminate();
}

// The frame already held is destroyed before taking the other one, or it would leak. The
// self-assignment check keeps that from destroying the very frame being moved.
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

// Destroying a suspended frame also destroys the objects living in it, including a Routine it is
// awaiting, so freeing the outermost frame frees the nested chain.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Doesn't resume the child. It records the child in the parent's promise and suspends, which
// returns control to Scheduler::Step; that finds the child through Innermost and runs it. The
// awaited Routine object keeps ownership of the child's frame.
void Routine::await_suspend(Handle parent) noexcept {
    parent.promise().child = handle_;
    parent.promise().wait = WaitState{WaitKind::Child, 0, {}, true};
}

Scheduler::~Scheduler() {
    for (auto& e : routines_)
        Release(*e);
}

RoutineId Scheduler::Start(Component& owner, std::string name, Routine routine) {
    // An id of 0 means nothing was started. On these early returns `routine` still owns its frame
    // and frees it.
    if (!routine) return 0;
    Node* node = owner.node();
    if (!owner.alive() || !node || !node->activeInHierarchy()) {
        context_.log.Warning("Routine '" + name + "' couldn't be started because the node '" +
                             (node ? node->name : std::string("?")) + "' is inactive");
        return 0;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->ownerSlot = owner.slot();
    entry->ownerGeneration = owner.generation();
    entry->name = std::move(name);
    entry->root = routine.Release();
    // Entries are allocated separately, so this pointer stays valid if the routine's first step
    // starts others and the vector grows.
    Entry* raw = entry.get();
    routines_.push_back(std::move(entry));
    RoutineId id = raw->id;
    Step(*raw, false);
    return id;
}

// Follows the child links to the deepest unfinished routine. A finished child ends the walk, which
// makes its parent the next to resume.
Routine::Handle Scheduler::Innermost(Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done())
        h = h.promise().child;
    return h;
}

bool Scheduler::WaitOver(const Entry& entry, Routine::Handle h, bool endOfFrame) const {
    const WaitState& w = h.promise().wait;
    const Time& t = context_.time;
    bool laterFrame = t.frameCount() > entry.startFrame;
    switch (w.kind) {
        case WaitKind::None:
        // Step asks about the innermost routine, so a Child wait seen here means that child has
        // finished and the parent may go on.
        case WaitKind::Child:
            return true;
        case WaitKind::EndOfFrame:
            // True for the whole end-of-frame phase. Step has to break when a new wait of this
            // kind begins, or a routine looping on it would never leave the phase.
            return endOfFrame;
        case WaitKind::NextFrame:
            return !endOfFrame && laterFrame;
        case WaitKind::Seconds:
            // Needs a later frame as well as the time: WaitForSeconds(0) begun in frame 10 resumes
            // in frame 11 at the earliest.
            return !endOfFrame && laterFrame && t.timeAsDouble() >= entry.waitStart + w.seconds;
        case WaitKind::RealSeconds:
            return !endOfFrame && laterFrame &&
                   t.unscaledTimeAsDouble() >= entry.waitStart + w.seconds;
        case WaitKind::Until:
            // The condition is evaluated last, so it isn't called in the frame the wait began. An
            // empty condition never holds.
            return !endOfFrame && laterFrame && w.condition && w.condition() == w.conditionValue;
    }
    return false;
}

// Resumes the innermost routine until it meets a wait that isn't over. If a parent awaits a child
// that waits two seconds, one call runs the parent to the await, then the child to its wait. Once
// the time is up, a later call finishes the child and continues the parent.
void Scheduler::Step(Entry& entry, bool endOfFrame) {
    // While a routine body is on the stack, a non-zero depth keeps Sweep from erasing entries that
    // callers still refer to.
    ++depth_;
    while (!entry.stopped && entry.root && !entry.root.done()) {
        Routine::Handle h = Innermost(entry.root);
        if (!WaitOver(entry, h, endOfFrame)) break;
        h.promise().wait = WaitState{};
        // Cleared before resuming, because the parent may destroy the finished child as it goes on
        // and the handle would then dangle.
        h.promise().child = {};
        // A routine may stop itself. Destroying a frame that is executing is undefined behaviour,
        // so Release does nothing while this is set and the frame is freed after the loop.
        entry.running = true;
        h.resume();
        entry.running = false;
        // Note when the new wait began (only the innermost routine ever waits).
        Routine::Handle now = Innermost(entry.root);
        entry.startFrame = context_.time.frameCount();
        // The start must come from the same clock that WaitOver compares against: unscaled for
        // RealSeconds, scaled otherwise.
        entry.waitStart = now.promise().wait.kind == WaitKind::RealSeconds
                              ? context_.time.unscaledTimeAsDouble()
                              : context_.time.timeAsDouble();
        // A fresh child starts at once; a finished child lets its parent go on at once; an
        // end-of-frame wait reached in the end-of-frame phase waits for the next frame's end.
        if (endOfFrame && now.promise().wait.kind == WaitKind::EndOfFrame) break;
    }
    --depth_;
    if (entry.stopped || !entry.root || entry.root.done()) {
        // The entry itself stays in the list until Sweep, so loops running by index keep their
        // positions.
        entry.stopped = true;
        Release(entry);
    }
}

void Scheduler::Release(Entry& entry) {
    if (entry.running) return;
    if (entry.root) {
        Routine::Handle h = entry.root;
        // The handle is cleared before the frame is destroyed, so a second Release, even from a
        // destructor in that frame, finds nothing to free.
        entry.root = {};
        h.destroy();
    }
}

// Looks the owner up by slot and generation, so the check never follows a stored pointer to an
// object that may be gone.
bool Scheduler::OwnerAlive(uint32_t slot, uint32_t generation) const {
    return ResolveObject(&context_, slot, generation) != nullptr;
}

void Scheduler::RunRoutines() {
    // The count is fixed up front: routines started during this pass have already had their first
    // step in Start.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *routines_[i];
        if (e.stopped) continue;
        if (!OwnerAlive(e.ownerSlot, e.ownerGeneration)) {
            e.stopped = true;
            Release(e);
            continue;
        }
        Step(e, false);
    }
    Sweep();
}

void Scheduler::RunEndOfFrame() {
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *routines_[i];
        if (e.stopped || !e.root || e.root.done()) continue;
        // Routines in other waits are left alone here; RunRoutines resumes those.
        if (Innermost(e.root).promise().wait.kind != WaitKind::EndOfFrame) continue;
        Step(e, true);
    }
    Sweep();
}

void Scheduler::Sweep() {
    if (depth_ > 0) return;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<Entry>& e) { return e->stopped; }),
                    routines_.end());
}

// Stops every live routine of this owner with that name, not just the first. Entries are marked
// rather than erased, since the call may come from inside a running routine.
void Scheduler::Stop(const Component& owner, const std::string& name) {
    for (auto& e : routines_)
        if (e->owner == &owner && !e->stopped && e->name == name) {
            e->stopped = true;
            Release(*e);
        }
}

void Scheduler::Stop(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id && !e->stopped) {
            e->stopped = true;
            Release(*e);
        }
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner && !e->stopped) {
            e->stopped = true;
            Release(*e);
        }
}

bool Scheduler::IsRunning(const Component& owner, const std::string& name) const {
    for (const auto& e : routines_)
        if (e->owner == &owner && !e->stopped && e->name == name) return true;
    return false;
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    // Stopped entries linger until the next Sweep, so the list's size would overcount.
    for (const auto& e : routines_)
        n += e->stopped ? 0 : 1;
    return n;
}

// A negative rate means one call, zero a call every frame, and a positive rate the period in
// scaled seconds. Negative delays count as zero, and the stored frame number puts the first call
// in a later frame.
void Scheduler::Invoke(Component& owner, const std::string& method, double delay, double rate) {
    invokes_.push_back({&owner, owner.slot(), owner.generation(), method,
                        context_.time.timeAsDouble() + std::max(0.0, delay), rate,
                        context_.time.frameCount()});
}

// A null method cancels all of the owner's calls. They are only marked, because RunDelayed may be
// in the middle of the list.
void Scheduler::CancelInvoke(const Component& owner, const std::string* method) {
    for (auto& inv : invokes_)
        if (inv.owner == &owner && (!method || inv.method == *method)) inv.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, const std::string* method) const {
    for (const auto& inv : invokes_)
        if (!inv.cancelled && inv.owner == &owner && (!method || inv.method == *method))
            return true;
    return false;
}

// Stores slot and generation, so an object destroyed earlier can be recognised when the time
// comes. There is no later-frame rule: a zero delay set during RunUpdate takes effect in the same
// frame's RunDelayed.
void Scheduler::DestroyLater(Object& object, double delay) {
    destroys_.push_back(
        {object.slot(), object.generation(), context_.time.timeAsDouble() + std::max(0.0, delay)});
}

void Scheduler::RunDelayed() {
    const double now = context_.time.timeAsDouble();
    const int frame = context_.time.frameCount();
    size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled) continue;
        if (!OwnerAlive(invokes_[i].ownerSlot, invokes_[i].ownerGeneration)) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (frame <= invokes_[i].createdFrame || now < invokes_[i].due) continue;
        // Copy first: the call may add invokes and move the vector.
        PendingInvoke inv = invokes_[i];
        // The entry is updated before the call, so a CancelInvoke made by the method itself sticks
        // and a one-shot no longer counts as pending.
        if (inv.rate < 0) {
            invokes_[i].cancelled = true;
        } else {
            // Counting from the due time avoids drift: due at 1.0 with rate 0.5 and called at
            // 1.02, it is next due at 1.5. There is at most one call per frame, even when several
            // periods have passed.
            invokes_[i].due = inv.rate > 0 ? inv.due + inv.rate : now;
            invokes_[i].createdFrame = frame;
        }
        auto* owner = const_cast<Component*>(inv.owner);
        if (!owner->CallMethod(inv.method))
            context_.log.Warning("Trying to Invoke method: " + inv.method + " couldn't be called.");
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const PendingInvoke& p) { return p.cancelled; }),
                   invokes_.end());

    // Due entries are taken out first, so a destruction that schedules another can't invalidate
    // the loop over destroys_.
    std::vector<PendingDestroy> due;
    for (auto it = destroys_.begin(); it != destroys_.end();) {
        if (now >= it->due) {
            due.push_back(*it);
            it = destroys_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& d : due)
        if (Object* o = ResolveObject(&context_, d.slot, d.generation)) context_.world.Destroy(o);
}

// Pending destructions need no cleanup here, as they hold no owner pointer.
void Scheduler::Forget(const Component& owner) {
    StopAll(owner);
    CancelInvoke(owner, nullptr);
}

}  // namespace sf
