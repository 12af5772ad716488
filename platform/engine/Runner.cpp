// The frame loop (see Runner.h).
#include "platform/engine/Runner.h"

#include <chrono>
#include <thread>

#include "platform/engine/Context.h"
#include "platform/engine/FramePacer.h"

namespace sf {

namespace {
// By index: a service added while a phase runs (a physics world created on demand when a
// networked object with colliders arrives) must not invalidate the loop.
template <typename F>
void ForEachSubsystem(Context& ctx, F&& fn) {
    for (size_t i = 0; i < ctx.subsystems().size(); ++i)
        fn(*ctx.subsystems()[i]);
}
}  // namespace

void Runner::Step(float seconds) {
    Context& ctx = context_;
    ContextScope scope(ctx);
    Time& t = ctx.time;

    float unscaled = seconds < 0 ? 0 : seconds;
    // After a long stall the frame counts as the maximum length, which also limits how many fixed
    // steps the loop below has to catch up on.
    if (unscaled > t.maximumDeltaTime_) unscaled = t.maximumDeltaTime_;
    t.unscaledDeltaTime_ = unscaled;
    // A time scale of 0 stops scaled time, and with it the fixed steps, while unscaledTime_ keeps
    // advancing.
    t.deltaTime_ = unscaled * t.timeScale_;
    t.unscaledTime_ += unscaled;
    t.time_ += t.deltaTime_;
    // Counted before any phase runs, so waits begun during this frame carry its number and the
    // scheduler can hold them until a later one.
    ++t.frameCount_;

    ForEachSubsystem(ctx, [&](Subsystem& s) { s.PollInput(); });
    ForEachSubsystem(ctx, [&](Subsystem& s) { s.DispatchNetwork(); });

    // Fixed steps catch up with scaled time; the remainder carries over to the next frame.
    ctx.world.RunStarts();
    // With a step of 0.02 and scaled frames of 0.05, the first frame runs two steps and keeps
    // 0.01; the next starts from 0.06 and runs three.
    t.fixedAccumulator_ += t.deltaTime_;
    fixedStepsLastFrame_ = 0;
    const double step = t.fixedDeltaTime_;
    // The small margin lets a sum that rounding left just under a full step still count as one.
    // The subtraction can then end slightly below zero, which the reset after the loop clears.
    while (t.fixedAccumulator_ + 1e-9 >= step) {
        t.fixedAccumulator_ -= step;
        t.fixedTime_ += step;
        t.inFixedStep_ = true;
        ForEachSubsystem(ctx, [&](Subsystem& s) { s.PhysicsStep(t.fixedDeltaTime_); });
        ctx.world.RunFixedUpdate();
        t.inFixedStep_ = false;
        ++fixedStepsLastFrame_;
    }
    if (t.fixedAccumulator_ < 0) t.fixedAccumulator_ = 0;

    ctx.world.RunStarts();
    ctx.world.RunUpdate();
    // Delayed calls and due destructions go first, so routines resumed in this frame run after
    // their effects.
    ctx.scheduler.RunDelayed();
    ctx.scheduler.RunRoutines();
    ctx.world.RunLateUpdate();

    ForEachSubsystem(ctx, [&](Subsystem& s) { s.Animate(); });
    ForEachSubsystem(ctx, [&](Subsystem& s) { s.BeginGui(); });
    ctx.world.RunGui();
    ForEachSubsystem(ctx, [&](Subsystem& s) { s.EndGui(); });
    ForEachSubsystem(ctx, [&](Subsystem& s) { s.Render(); });

    // Runs before the scene phase, so a load queued by an end-of-frame routine is handled at the
    // end of this same frame.
    ctx.scheduler.RunEndOfFrame();
    ForEachSubsystem(ctx, [&](Subsystem& s) { s.EndFrame(); });
    ctx.scenes.EndFrame();
    ctx.world.EndFrame();
}

// The zero-length step before the loop is the first frame and runs even if quit was already
// requested. With maxFrames = 3 the loop adds two more: the counter passes at 1 and 2 and stops at
// 3.
void Runner::Run(int targetFps, int maxFrames) {
    using Clock = FramePacer::Clock;
    FramePacer pacer;
    pacer.NextDeadline(Clock::now(), targetFps);
    auto last = Clock::now();
    int frames = 0;
    Step(0.0f);
    while (!context_.quitRequested && (maxFrames <= 0 || ++frames < maxFrames)) {
        auto wake = pacer.NextDeadline(Clock::now(), targetFps);
        if (wake > Clock::now()) std::this_thread::sleep_until(wake);
        auto now = Clock::now();
        // Measured from wake to wake, so it covers both the previous step's work and the sleep.
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Step(dt);
    }
}

}  // namespace sf
