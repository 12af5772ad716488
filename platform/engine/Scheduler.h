// Runs the routines and delayed calls of one context, in start order, and the delayed
// destructions. A stopped routine is never resumed again; its frame is freed when it is not
// running.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace sf {

class Component;
class Context;
using RoutineId = uint64_t;

class Scheduler {
public:
    explicit Scheduler(Context& context) : context_(context) {}
    ~Scheduler();

    RoutineId Start(Component& owner, std::string name, Routine routine);
    void Stop(const Component& owner, const std::string& name);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(const Component& owner, const std::string& name) const;
    size_t routineCount() const;

    void Invoke(Component& owner, const std::string& method, double delay, double rate);
    void CancelInvoke(const Component& owner, const std::string* method);
    bool IsInvoking(const Component& owner, const std::string* method) const;

    void DestroyLater(Object& object, double delay);

    // Frame phases (called by the Runner).
    void RunDelayed();
    void RunRoutines();
    void RunEndOfFrame();
    // Drops everything that belongs to a destroyed component or node.
    void Forget(const Component& owner);

private:
    struct Entry {
        RoutineId id = 0;
        const Component* owner = nullptr;
        uint32_t ownerSlot = 0, ownerGeneration = 0;
        std::string name;
        Routine::Handle root;
        int startFrame = 0;
        double waitStart = 0;
        bool stopped = false;
        bool running = false;
    };
    struct PendingInvoke {
        const Component* owner;
        uint32_t ownerSlot, ownerGeneration;
        std::string method;
        double due;
        double rate;  // < 0: once
        int createdFrame;
        bool cancelled = false;
    };
    struct PendingDestroy {
        uint32_t slot, generation;
        double due;
    };

    // Resumes the innermost coroutine of an entry if its wait is over; frees finished frames.
    void Step(Entry& entry, bool endOfFrame);
    bool WaitOver(const Entry& entry, Routine::Handle h, bool endOfFrame) const;
    void Release(Entry& entry);
    static Routine::Handle Innermost(Routine::Handle h);
    bool OwnerAlive(uint32_t slot, uint32_t generation) const;
    void Sweep();

    Context& context_;
    std::vector<std::unique_ptr<Entry>> routines_;
    std::vector<PendingInvoke> invokes_;
    std::vector<PendingDestroy> destroys_;
    RoutineId nextId_ = 1;
    int depth_ = 0;  // > 0 while resuming, so removals wait for the sweep
};

}  // namespace sf
