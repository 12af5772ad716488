// Steps a context through frames in the engine's fixed order:
//   input poll -> network dispatch -> fixed steps (physics step, then fixed-step hooks) ->
//   per-frame hooks (creation order) -> delayed calls and routines -> after-frame hooks ->
//   animation -> one GUI pass -> render -> end-of-frame routines -> scene swap, object frees.
// Tests step with explicit frame times; the game runs on the real clock.
#pragma once

namespace sf {

class Context;

class Runner {
public:
    explicit Runner(Context& context) : context_(context) {}

    // One frame of `seconds` of unscaled time (clamped to the context's maximum delta time).
    void Step(float seconds);
    // Runs frames on the real clock until quit is requested, capped at `targetFps` when > 0.
    // Stops after `maxFrames` frames when that is > 0.
    void Run(int targetFps = 0, int maxFrames = 0);
    // Several frames of the same length.
    void StepFrames(int frames, float seconds) {
        for (int i = 0; i < frames; ++i)
            Step(seconds);
    }
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

private:
    Context& context_;
    int fixedStepsLastFrame_ = 0;
};

}  // namespace sf
