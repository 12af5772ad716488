// Frame deadlines at a cap (see FramePacer.h).
#include "platform/engine/FramePacer.h"

namespace sf {

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point now, int fps) {
    if (fps <= 0) {
        fps_ = 0;
        return now;
    }
    auto budget =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (fps != fps_ || deadline_ == Clock::time_point{}) {
        fps_ = fps;
        deadline_ = now;  // the first frame at this cap goes at once
        return now;
    }
    deadline_ += budget;
    if (now - deadline_ > budget) deadline_ = now;  // a whole frame late: no burst to catch up
    return deadline_;
}

}  // namespace sf
