// Two clients over the loopback relay with 100 ms latency and 10 % loss: the remote copy of a
// moving player follows the owner's path, 0.37 s behind, without jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/player/PlayerNetFixture.h"
#include "weapons/FPSController.h"

namespace sf::test {
namespace {

using StreamPathTest = PlayerNetFixture;

// A circle of radius 6 at 1 radian per second (6 units/s), centred on (0, 0, 0).
Vec3 Path(double t) {
    return {6 * static_cast<float>(std::cos(t)), 0, 6 * static_cast<float>(std::sin(t))};
}

TEST_F(StreamPathTest, TheRemoteCopyFollowsTheOwnersPath) {
    LinkConditions link;
    link.latency = 0.1;
    link.loss = 0.1;
    net.loopback()->SetConditions(link);
    SetTeam(0, TeamA);
    PlayerNetwork* owner = Spawn(0, Path(0));
    ASSERT_TRUE(owner);
    // The path is placed by the test, not walked.
    owner->fpsController->SetEnabled(false);
    PlayerNetwork* copy = CopyOf(1, 0);
    // Let the clocks settle on the slower link.
    for (int i = 0; i < 120; ++i) {
        owner->node()->SetPosition(Path(net.client(0).serverTime()));
        net.Step();
    }

    float worstError = 0, worstStep = 0;
    Vec3 last = copy->node()->position();
    for (int frame = 0; frame < 600; ++frame) {
        owner->node()->SetPosition(Path(net.client(0).serverTime()));
        // The copy is placed during the step, at the clock reading before it.
        double renderTime = net.client(1).serverTime() - copy->interpolationBackTime;
        net.Step();
        Vec3 shown = copy->node()->position();
        Vec3 expected = Path(renderTime);
        worstError = std::max(worstError, Vec3::Distance(shown, expected));
        worstStep = std::max(worstStep, Vec3::Distance(shown, last));
        last = shown;
    }
    // 6 units/s at 60 frames/s is 0.1 units a frame; a lost state only stretches one segment,
    // and a correction of the relay clock estimate shifts the render time by a few ms.
    // Snapping from state to state at 20 Hz would move 0.3 units in one frame.
    EXPECT_LT(worstError, 0.15f);
    EXPECT_LT(worstStep, 0.25f);
    EXPECT_GT(net.loopback()->stats().unreliableDropped, 0u);
    RecordProperty("worst_error", std::to_string(worstError));
    RecordProperty("worst_frame_step", std::to_string(worstStep));
    std::printf("remote copy: worst error %.4f units, worst frame step %.4f units\n", worstError,
                worstStep);
}

}  // namespace
}  // namespace sf::test
