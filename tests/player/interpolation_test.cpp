// Remote placement from the buffered stream: states fed to a remote copy with chosen send
// times around the render time (server time - 0.37 s), then one placement step.
#include <gtest/gtest.h>

#include <vector>

#include "platform/net/NetStream.h"
#include "tests/player/PlayerNetFixture.h"

namespace sf::test {
namespace {

// Checks how a remote copy is placed from its buffered states, using hand-made messages instead of
// real stream traffic. SetUp() spawns player 0, takes its copy on device 1 and empties that copy's
// buffer. Feed() then passes states to OnStreamRead(), and Place() runs a single
// InterpolatePosition() and returns the resulting position. Both work inside device 1's context,
// and no test steps the network after SetUp(), so feeding and placing happen within one frame.
class InterpolationTest : public PlayerNetFixture {
protected:
    void SetUp() override {
        PlayerNetFixture::SetUp();
        SetTeam(0, TeamA);
        ASSERT_TRUE(Spawn(0, {1, 0, 1}));
        remote = CopyOf(1, 0);
        ASSERT_TRUE(remote);
        // Forget what the owner streamed while spawning; the test feeds its own states.
        remote->m_TimestampCount = 0;
        remote->node()->SetPosition(kCreated);
        net[1].log.Clear();
    }

    double RenderTime() { return net.client(1).serverTime() - remote->interpolationBackTime; }

    // A state sent `age` seconds before the render time (negative: after it).
    void Feed(Vec3 position, double age, int sender = -1) {
        // The write order is position, aim point, weapon index, flag, movement state, and it must
        // match what OnStreamRead() reads. A negative sender stands for player 0, the owner.
        NetStream stream;
        stream.Write(position);
        stream.Write(Vec3(0, 0, 0));
        stream.Write(Value(int32_t(-1)));
        stream.Write(Value(false));
        stream.Write(Value(int32_t(0)));
        NetStream reader(stream.Take());
        ContextScope scope(net[1]);
        remote->OnStreamRead(reader, {sender < 0 ? Number(0) : sender, RenderTime() - age});
    }

    Vec3 Place() {
        ContextScope scope(net[1]);
        remote->InterpolatePosition();
        return remote->node()->position();
    }

    static constexpr Vec3 kCreated{7, 0, 7};
    PlayerNetwork* remote = nullptr;
};

TEST_F(InterpolationTest, PlacesTheCopyFromTheBufferedStates) {
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    struct Case {
        const char* name;
        std::vector<std::pair<Vec3, double>> states;  // oldest first: position, age
        Vec3 expected;
    };
    // In the middle case the states lie 0.13 s before and 0.07 s after the render time, so the
    // copy stands 0.13 / 0.20 = 0.65 of the way from a to b, at x = 6.5.
    const Case cases[] = {
        {"one state older than the render time", {{b, 0.5}}, b},
        {"one state newer than the render time", {{b, -0.2}}, b},
        {"equal timestamps stand at the older one", {{a, -0.1}, {b, -0.1}}, a},
        {"between two states", {{a, 0.13}, {b, -0.07}}, {6.5f, 0, 0}},
        {"past the newest state: no extrapolation", {{a, 0.6}, {b, 0.5}}, b},
        {"render time before every state: the oldest", {{a, -0.2}, {b, -0.3}, {b, -0.4}}, a},
    };
    for (const Case& c : cases) {
        // Emptying the buffer keeps one case's states out of the next. The reset to kCreated,
        // which no case expects, exposes a placement that does nothing.
        remote->m_TimestampCount = 0;
        remote->node()->SetPosition(kCreated);
        for (auto& [position, age] : c.states)
            Feed(position, age);
        Vec3 placed = Place();
        EXPECT_NEAR(placed.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(placed.z, c.expected.z, 1e-3f) << c.name;
    }
}

TEST_F(InterpolationTest, ACopyWithoutStatesStaysWhereItWasCreated) {
    EXPECT_EQ(Place(), kCreated);
    EXPECT_EQ(remote->m_TimestampCount, 0);
}

TEST_F(InterpolationTest, OutOfOrderArrivalIsLoggedAndKept) {
    Feed({1, 0, 0}, 0.1);
    EXPECT_FALSE(net[1].log.Contains("State inconsistent"));
    Feed({2, 0, 0}, 0.3);  // sent earlier, arrived later
    EXPECT_TRUE(net[1].log.Contains("State inconsistent"));
    EXPECT_EQ(remote->m_TimestampCount, 2);
    // Slot 0 holds the state that arrived last, even though it was sent 0.2 s before the other
    // one.
    EXPECT_EQ(remote->m_BufferedState[0].pos, Vec3(2, 0, 0));
}

TEST_F(InterpolationTest, TheBufferKeepsTheNewestTwentyStates) {
    // Ages run from 2.0 s down to 0.8 s, so arrival is in order. With 20 slots, state 24 ends in
    // slot 0 and state 24 - 19 = 5 in slot 19; states 0 to 4 drop out.
    for (int i = 0; i < 25; ++i)
        Feed({float(i), 0, 0}, 2.0 - i * 0.05);
    EXPECT_EQ(remote->m_TimestampCount, PlayerNetwork::kBufferedStates);
    EXPECT_EQ(remote->m_BufferedState[0].pos, Vec3(24, 0, 0));
    EXPECT_EQ(remote->m_BufferedState[19].pos, Vec3(5, 0, 0));
    EXPECT_FALSE(net[1].log.Contains("State inconsistent"));
}

TEST_F(InterpolationTest, StatesFromAnyoneButTheOwnerAreRejected) {
    Feed({3, 0, 0}, 0.2, /*sender=*/Number(1));
    EXPECT_EQ(remote->m_TimestampCount, 0);
    EXPECT_EQ(Place(), kCreated);
    EXPECT_TRUE(LogHas(1, "not its owner"));
}

TEST_F(InterpolationTest, NonFiniteStatesAreRejected) {
    Feed({1, 0, 0}, 0.2);
    Feed({std::numeric_limits<float>::quiet_NaN(), 0, 0}, 0.1);
    EXPECT_EQ(remote->m_TimestampCount, 1);
    EXPECT_EQ(remote->playerPos, Vec3(1, 0, 0));
}

}  // namespace
}  // namespace sf::test
