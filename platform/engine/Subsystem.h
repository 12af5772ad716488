// A per-context service that takes part in the frame (physics, network, input, GUI, render,
// audio...). The Runner calls each phase on every subsystem in the order they were added.
#pragma once

namespace sf {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void PollInput() {}
    virtual void DispatchNetwork() {}
    // Before the fixed-step hooks of each fixed step.
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void Animate() {}
    virtual void BeginGui() {}
    virtual void EndGui() {}
    virtual void Render() {}
    // After end-of-frame routines, before destroyed objects are freed.
    virtual void EndFrame() {}
};

}  // namespace sf
