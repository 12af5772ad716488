// The shared end of counted runs, on the loopback relay: nobody ends before every player of the
// room is done, the master ends after the others, a player who never finishes lets the others
// go only at the bound (with a log line), and an end mark left in the room by an earlier run
// ends nobody.
#include <gtest/gtest.h>

#include "app/EndTogether.h"
#include "bots/AutoPilot.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "tests/harness/NetHarness.h"

namespace sf::test {
namespace {

class EndTogetherTest : public ::testing::Test {
protected:
    void SetUp() override {
        net = std::make_unique<NetHarness>(3);
        ASSERT_TRUE(net->ConnectAll());
        ASSERT_TRUE(net->JoinAll("End"));
        for (int i = 0; i < net->size(); ++i) {
            ContextScope scope((*net)[i]);
            (*net)[i].log.SetEcho(false);
            ends.push_back(AddEndTogether((*net)[i]));
        }
    }

    void Begin(int i) {
        ContextScope scope((*net)[i]);
        ends[static_cast<size_t>(i)]->Begin();
    }
    EndTogether& End(int i) { return *ends[static_cast<size_t>(i)]; }
    // Leaves the room, as a process that ends does.
    void Leave(int i) {
        ContextScope scope((*net)[i]);
        net->client(i).LeaveRoom();
    }

    std::unique_ptr<NetHarness> net;
    std::vector<EndTogether*> ends;
};

TEST_F(EndTogetherTest, NobodyEndsBeforeAllAreDoneAndTheMasterEndsLast) {
    ASSERT_TRUE(net->client(0).isMasterClient());
    // Games that finish their frames at different moments: the last one three seconds late.
    Begin(1);
    net->StepSeconds(1);
    Begin(0);
    net->StepSeconds(2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(End(i).finished()) << i << " ended before the last game was done";
    Begin(2);
    ASSERT_TRUE(net->StepUntil([&] { return End(1).finished() && End(2).finished(); }, 120));
    EXPECT_EQ(End(1).outcome(), "together");
    EXPECT_EQ(End(2).outcome(), "together");
    EXPECT_FALSE(End(0).finished()) << "the master waits for the others to go";
    Leave(1);
    Leave(2);
    ASSERT_TRUE(net->StepUntil([&] { return End(0).finished(); }, 120));
    EXPECT_EQ(End(0).outcome(), "together");
}

TEST_F(EndTogetherTest, APlayerWhoNeverFinishesHoldsTheOthersOnlyUntilTheBound) {
    for (int i = 0; i < 2; ++i) {
        End(i).boundSeconds = 5;
        Begin(i);
    }
    net->StepSeconds(4.5f);
    EXPECT_FALSE(End(0).finished());
    EXPECT_FALSE(End(1).finished());
    net->StepSeconds(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(End(i).outcome(), "timeout") << i;
        EXPECT_TRUE((*net)[i].log.Contains(
            "EndTogether: waited 5 s and 1 of the room's players are not done; ending without "
            "them"))
            << i;
    }
    EXPECT_FALSE(End(2).begun());
}

TEST_F(EndTogetherTest, AnEndMarkOfAnEarlierRunEndsNobody) {
    {
        ContextScope scope((*net)[0]);
        net->client(0).SetRoomProperties({{EndTogether::kEndKey, Value(int32_t(4))}});
    }
    net->Step(10);
    Begin(1);
    net->StepSeconds(2);
    EXPECT_FALSE(End(1).finished()) << "the others are still playing";
    for (int i : {0, 2})
        Begin(i);
    ASSERT_TRUE(net->StepUntil([&] { return End(1).finished(); }, 120));
    EXPECT_EQ(End(1).outcome(), "together");
}

TEST_F(EndTogetherTest, TheEndHoldsTheAutopilotsFireAndARunOutsideARoomEndsAtOnce) {
    AutoPilot* pilot = nullptr;
    {
        ContextScope scope((*net)[1]);
        pilot = AddAutoPilot((*net)[1], 1);
    }
    Leave(0);
    net->Step(10);
    EXPECT_FALSE(pilot->holdFire);
    Begin(1);
    EXPECT_TRUE(pilot->holdFire);
    Begin(0);
    EXPECT_EQ(End(0).outcome(), "no room");
}

}  // namespace
}  // namespace sf::test
