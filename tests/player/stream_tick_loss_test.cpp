// The remote copy of a moving player when the relay sends frames: a lost datagram takes a
// whole tick's states, two states of one sender in a row when two of them shared the tick.
// Over the loopback relay with 50 ms latency each way and 10 % loss, once a second every
// unreliable packet is lost for one tick on both legs; with a leg of one tick the two lost
// windows join into two states in a row, and the copy still follows the owner's path
// without jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/player/PlayerNetFixture.h"
#include "weapons/FPSController.h"

namespace sf::test {
namespace {

using StreamTickLossTest = PlayerNetFixture;

// A circle of radius 6 at 1 radian per second (6 units/s).
Vec3 Circle(double t) {
    return {6 * static_cast<float>(std::cos(t)), 0, 6 * static_cast<float>(std::sin(t))};
}

TEST_F(StreamTickLossTest, TheRemoteCopyBridgesTwoLostStatesInARow) {
    LinkConditions link;
    link.latency = 0.05;
    link.loss = 0.1;
    net.loopback()->SetConditions(link);
    LinkConditions lostTick = link;
    lostTick.loss = 1;
    SetTeam(0, TeamA);
    PlayerNetwork* owner = Spawn(0, Circle(0));
    ASSERT_TRUE(owner);
    owner->fpsController->SetEnabled(false);
    PlayerNetwork* copy = CopyOf(1, 0);
    for (int i = 0; i < 120; ++i) {
        owner->node()->SetPosition(Circle(net.client(0).serverTime()));
        net.Step();
    }

    float worstError = 0, worstStep = 0;
    uint64_t droppedInGaps = 0;
    Vec3 last = copy->node()->position();
    for (int frame = 0; frame < 600; ++frame) {
        // Three frames at 60 Hz: one 20 Hz tick.
        bool inGap = frame % 60 >= 30 && frame % 60 < 33;
        net.loopback()->SetConditions(inGap ? lostTick : link);
        uint64_t dropped = net.loopback()->stats().unreliableDropped;
        owner->node()->SetPosition(Circle(net.client(0).serverTime()));
        double renderTime = net.client(1).serverTime() - copy->interpolationBackTime;
        net.Step();
        if (inGap) droppedInGaps += net.loopback()->stats().unreliableDropped - dropped;
        Vec3 shown = copy->node()->position();
        worstError = std::max(worstError, Vec3::Distance(shown, Circle(renderTime)));
        worstStep = std::max(worstStep, Vec3::Distance(shown, last));
        last = shown;
    }
    // The bounds of independent loss hold: the interpolation delay covers 0.15 s between two
    // received states, and a chord over 0.15 rad of the circle is off it by 0.02 units.
    EXPECT_LT(worstError, 0.15f);
    EXPECT_LT(worstStep, 0.25f);
    // Ten gaps, each losing at least the owner's state of that tick (and the relay's forward
    // of the one before, unless the random loss took it already).
    EXPECT_GE(droppedInGaps, 10u);
    std::printf("remote copy with lost ticks: worst error %.4f units, worst frame step %.4f\n",
                worstError, worstStep);
}

}  // namespace
}  // namespace sf::test
