// The relay inside the game on the game's own clock: a run of fixed frames faster than real time
// keeps the relay's seconds, the client's estimate of them, and the game time together.
#include <gtest/gtest.h>

#include "platform/engine/Context.h"
#include "platform/engine/Time.h"
#include "platform/net/EmbeddedRelay.h"
#include "platform/net/NetworkClient.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

TEST(EmbeddedRelayClock, OnTheSimulatedClockServerTimeFollowsGameTime) {
    for (bool simulated : {true, false}) {
        SCOPED_TRACE(simulated ? "simulated" : "wall");
        Harness h(1);
        Context& ctx = h[0];
        ContextScope scope(ctx);
        NetworkClient& client = StartNetwork(ctx, "", simulated);
        ASSERT_TRUE(client.Connect("clock-1"));
        ASSERT_TRUE(h.StepUntil([&] { return client.connected(); }, 600));
        // 20 s of game time in far less wall time.
        h.Step(1200);
        const double game = ctx.time.unscaledTimeAsDouble();
        ASSERT_GT(game, 19.5);
        if (simulated)
            EXPECT_NEAR(client.serverTime(), game, 0.5);
        else
            EXPECT_LT(client.serverTime(), game - 5) << "the wall clock ran slower than the frames";
    }
}

}  // namespace
}  // namespace sf::test
