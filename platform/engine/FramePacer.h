// When the frame loop may start its next frame at a frame-rate cap: one fixed deadline after
// another (start + n / fps), so oversleeping one frame shortens the next wait instead of
// adding up. A loop that falls a whole frame behind starts counting again from now rather than
// rushing to catch up.
#pragma once

#include <chrono>

namespace sf {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The moment to wake for the next frame when it is `now`; `fps` <= 0: no cap (now).
    Clock::time_point NextDeadline(Clock::time_point now, int fps);

private:
    Clock::time_point deadline_{};
    int fps_ = 0;
};

}  // namespace sf
