// Game time of one context. The Runner advances it; during a fixed step deltaTime() reads the
// fixed step, as game code that runs there expects.
#pragma once

#include <cstdint>

namespace sf {

class Time {
public:
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // Scaled seconds since the context started (fixedTime() inside a fixed step).
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeAsDouble() const { return unscaledTime_; }
    float realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }
    float timeScale() const { return timeScale_; }
    int frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // A frame longer than this is treated as this long, so a stall cannot run away.
    float maximumDeltaTime() const { return maximumDeltaTime_; }

    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }
    void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }

private:
    friend class Runner;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0;
    double fixedTime_ = 0;
    double unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    int frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace sf
