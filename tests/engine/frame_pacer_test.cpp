// Frame deadlines at a cap: fixed steps from the first frame, so a late wake-up shortens the
// next wait instead of adding up; a whole frame behind starts again from now; no cap, no wait.
#include <gtest/gtest.h>

#include "platform/engine/FramePacer.h"

namespace sf {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

TEST(FramePacer, DeadlinesStayOnTheGridWhateverTheOversleep) {
    FramePacer pacer;
    Clock::time_point start{std::chrono::seconds(100)};
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    EXPECT_EQ(pacer.NextDeadline(start, 60), start) << "the first frame goes at once";
    Clock::time_point now = start;
    for (int n = 1; n <= 600; ++n) {
        Clock::time_point deadline = pacer.NextDeadline(now, 60);
        EXPECT_EQ(deadline - start, n * frame) << "frame " << n;
        now = deadline + microseconds(400);  // every sleep wakes 0.4 ms late
    }
    // 600 frames in 10 s: 60.0 per second, not the 59.6 of sleeping from each wake-up.
}

TEST(FramePacer, AWholeFrameLateStartsAgainFromNowAndNoCapNeverWaits) {
    FramePacer pacer;
    Clock::time_point start{std::chrono::seconds(5)};
    pacer.NextDeadline(start, 30);
    Clock::time_point late = start + std::chrono::milliseconds(200);  // a long hitch
    EXPECT_EQ(pacer.NextDeadline(late, 30), late) << "no burst of frames to catch up";
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30));
    EXPECT_EQ(pacer.NextDeadline(late, 30), late + frame);
    EXPECT_EQ(pacer.NextDeadline(late, 0), late);
    EXPECT_EQ(pacer.NextDeadline(late, 60), late) << "a new cap starts from now";
}

}  // namespace
}  // namespace sf
