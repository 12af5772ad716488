// Two clients over the loopback relay: the remote copy of a moving player follows the owner's
// path, 0.37 s behind, without jumps — with 100 ms latency and 10 % loss, and when the relay's
// frames lose a whole tick's states at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/player/PlayerNetFixture.h"
#include "weapons/FPSController.h"

namespace sf::test {
namespace {

// A circle of radius 6 at 1 radian per second (6 units/s), centred on (0, 0, 0).
Vec3 Path(double t) {
    return {6 * static_cast<float>(std::cos(t)), 0, 6 * static_cast<float>(std::sin(t))};
}

class StreamPathTest : public PlayerNetFixture {
protected:
    struct Tracking {
        float worstError = 0, worstStep = 0;
    };

    // Spawns device 0's player on the path, lets the clocks settle on `link`, then moves it
    // along the path for `frames` frames and measures how device 1's copy follows.
    // `beforeFrame` may change the link conditions frame by frame.
    Tracking Follow(const LinkConditions& link, int frames,
                    const std::function<void(int)>& beforeFrame = {}) {
        Tracking result;
        net.loopback()->SetConditions(link);
        SetTeam(0, TeamA);
        PlayerNetwork* owner = Spawn(0, Path(0));
        EXPECT_TRUE(owner);
        if (!owner) return result;
        // The path is placed by the test, not walked.
        owner->fpsController->SetEnabled(false);
        PlayerNetwork* copy = CopyOf(1, 0);
        // Let the clocks settle on the slower link.
        for (int i = 0; i < 120; ++i) {
            owner->node()->SetPosition(Path(net.client(0).serverTime()));
            net.Step();
        }
        Vec3 last = copy->node()->position();
        for (int frame = 0; frame < frames; ++frame) {
            if (beforeFrame) beforeFrame(frame);
            owner->node()->SetPosition(Path(net.client(0).serverTime()));
            // The copy is placed during the step, at the clock reading before it.
            double renderTime = net.client(1).serverTime() - copy->interpolationBackTime;
            net.Step();
            Vec3 shown = copy->node()->position();
            Vec3 expected = Path(renderTime);
            result.worstError = std::max(result.worstError, Vec3::Distance(shown, expected));
            result.worstStep = std::max(result.worstStep, Vec3::Distance(shown, last));
            last = shown;
        }
        RecordProperty("worst_error", std::to_string(result.worstError));
        RecordProperty("worst_frame_step", std::to_string(result.worstStep));
        return result;
    }
};

TEST_F(StreamPathTest, TheRemoteCopyFollowsTheOwnersPath) {
    LinkConditions link;
    link.latency = 0.1;
    link.loss = 0.1;
    Tracking t = Follow(link, 600);
    // 6 units/s at 60 frames/s is 0.1 units a frame; a lost state only stretches one segment,
    // and a correction of the relay clock estimate shifts the render time by a few ms.
    // Snapping from state to state at 20 Hz would move 0.3 units in one frame.
    EXPECT_LT(t.worstError, 0.15f);
    EXPECT_LT(t.worstStep, 0.25f);
    EXPECT_GT(net.loopback()->stats().unreliableDropped, 0u);
    std::printf("remote copy: worst error %.4f units, worst frame step %.4f units\n", t.worstError,
                t.worstStep);
}

// A lost frame of the relay takes a whole tick's states, two of one sender in a row when two
// of them shared the tick. With 50 ms legs, losing every unreliable packet for one tick on
// both legs once a second joins the two lost windows into two states in a row, on top of
// 10 % loss.
TEST_F(StreamPathTest, TheRemoteCopyBridgesTwoLostStatesInARow) {
    LinkConditions link;
    link.latency = 0.05;
    link.loss = 0.1;
    LinkConditions lostTick = link;
    lostTick.loss = 1;
    uint64_t gapsStart = 0, droppedInGaps = 0;
    Tracking t = Follow(link, 600, [&](int frame) {
        // Three frames at 60 Hz: one 20 Hz tick.
        int phase = frame % 60;
        if (phase == 30) gapsStart = net.loopback()->stats().unreliableDropped;
        if (phase == 33) droppedInGaps += net.loopback()->stats().unreliableDropped - gapsStart;
        net.loopback()->SetConditions(phase >= 30 && phase < 33 ? lostTick : link);
    });
    // The bounds of independent loss hold: the interpolation delay covers 0.15 s between two
    // received states, and a chord over 0.15 rad of the circle is off it by 0.02 units.
    EXPECT_LT(t.worstError, 0.15f);
    EXPECT_LT(t.worstStep, 0.25f);
    // Ten gaps, each losing at least the owner's state of that tick (and the relay's forward
    // of the one before, unless the random loss took it already).
    EXPECT_GE(droppedInGaps, 10u);
    std::printf("remote copy with lost ticks: worst error %.4f units, worst frame step %.4f\n",
                t.worstError, t.worstStep);
}

}  // namespace
}  // namespace sf::test
