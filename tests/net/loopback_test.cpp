// Behaviour under bad network conditions, time keeping and connection failures, on the
// loopback relay with the manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/harness/NetHarness.h"
#include "tests/net/NetTestKit.h"

namespace sf::test {
namespace {

// Each call builds a fresh harness, so tests share no clients or link state, and RunsRepeatExactly
// can compare two equal starts.
std::unique_ptr<NetHarness> Make(int devices) {
    return std::make_unique<NetHarness>(devices, NetMode::Loopback,
                                        [](Context& ctx, int) { RegisterTestTemplates(ctx); });
}

TEST(LoopbackRelay, ReliableTrafficSurvivesLossAndLatencyCompleteAndInOrder) {
    auto h = Make(2);
    LinkConditions bad;
    bad.latency = 0.1;
    bad.jitter = 0.03;
    bad.loss = 0.1;
    bad.reorder = 0.2;
    // Set before connecting, so the handshake and the join have to get through the bad link as
    // well.
    h->loopback()->SetConditions(bad);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    MakeFixedObject((*h)[0], 100);
    // Both devices need an object with id 100 for the call to have a target at each end. Only
    // client 1's probe is kept, because RpcTarget::Others leaves out the sender.
    Probe* rc = MakeFixedObject((*h)[1], 100);
    auto logs = std::make_unique<EventLog>();
    h->client(1).AddListener(logs.get());

    constexpr int kCount = 300;
    for (int i = 0; i < kCount; ++i) {
        h->client(0).Rpc(100, "Seq", RpcTarget::Others, {Value(i)});
        if (i % 50 == 0) h->client(0).SetRoomProperties({{"Round", Value(i)}});
        // Steps fall at i = 0, 7, 14 and so on up to 294, so calls pile up seven at a time and
        // order within one frame is tested too. The last five, 295 to 299, get no step until the
        // wait below.
        if (i % 7 == 0) h->Step();
    }
    // Exactly 300 calls whose values match their index rule out a lost, doubled or swapped call.
    ASSERT_TRUE(h->StepUntil([&] { return rc->calls.size() == kCount; }, 3000));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(rc->calls[static_cast<size_t>(i)].value, i);
    std::vector<std::string> rounds;
    for (const auto& e : logs->events)
        if (e.rfind("room Round=", 0) == 0) rounds.push_back(e);
    EXPECT_EQ(rounds,
              (std::vector<std::string>{"room Round=0", "room Round=50", "room Round=100",
                                        "room Round=150", "room Round=200", "room Round=250"}));
}

TEST(LoopbackRelay, ServerTimesAgreeWithinHalfARoundTrip) {
    auto h = Make(3);
    LinkConditions slow;
    slow.latency = 0.08;
    slow.jitter = 0.02;
    h->loopback()->SetConditions(slow);
    ASSERT_TRUE(h->ConnectAll());
    h->StepSeconds(3);
    // Nothing steps after this read, so all the clocks below are compared at the same instant of
    // the manual clock.
    double relayTime = h->relay()->core().ServerTime();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const NetworkClient& c = h->client(i);
        // A delay of 80 ms each way makes about 160 ms; the bounds leave room for jitter.
        EXPECT_GT(c.roundTripTime(), 0.15);
        EXPECT_LT(c.roundTripTime(), 0.25);
        EXPECT_NEAR(c.serverTime(), relayTime, c.roundTripTime() / 2);
        // Compares each pair once. This is stricter than the relay check: at a 160 ms round trip,
        // clients 70 ms ahead and 70 ms behind would both pass that one, yet differ by 140 ms,
        // over the 80 ms allowed here.
        for (int j = 0; j < i; ++j)
            EXPECT_NEAR(c.serverTime(), h->client(j).serverTime(), c.roundTripTime() / 2);
    }
}

TEST(LoopbackRelay, ConnectionFailuresRaiseTheirEvents) {
    auto h = Make(2);
    auto logs = std::make_unique<EventLog>();
    auto other = std::make_unique<EventLog>();
    h->client(0).AddListener(logs.get());
    h->client(1).AddListener(other.get());

    h->loopback()->SetRefuseConnections(true);
    // True means only that the attempt has begun; the refusal arrives later as an event.
    ASSERT_TRUE(h->client(0).Connect("test-1"));
    EXPECT_EQ(h->client(0).state(), ClientState::Connecting);
    EXPECT_FALSE(h->client(0).Connect("test-1")) << "only from Disconnected";
    ASSERT_TRUE(h->StepUntil([&] { return logs->Has("failed to connect"); }));
    EXPECT_EQ(h->client(0).state(), ClientState::Disconnected);

    h->loopback()->SetRefuseConnections(false);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    Node* ball = h->client(0).NetworkCreate("Ball", {}, Quat::identity());
    int id = ball->GetComponent<NetworkIdentity>()->id();
    // The Ref turns false once the node is destroyed, which can be tested after the room is left,
    // unlike the raw pointer.
    Ref<Node> ballRef(ball);
    // Without this wait, the later check that client 1 has no such object could pass because it
    // had never arrived.
    ASSERT_TRUE(h->StepUntil([&] { return h->client(1).FindObject(id) != nullptr; }));
    logs->events.clear();

    // The network drops client 0 and the relay stays out of reach: it tries to get back for a
    // while, then leaves the room and reports the lost connection; the other client sees it
    // leave, with its objects.
    h->loopback()->SetRefuseConnections(true);
    // Refusal is switched on before the cut, so that no early retry can get through.
    h->loopback()->CutPeer(LoopbackNetwork::PeerOf(*h->client(0).transport()));
    h->Step();
    EXPECT_EQ(h->client(0).state(), ClientState::Connecting);
    EXPECT_TRUE(h->client(0).reconnecting());
    ASSERT_TRUE(h->StepUntil([&] { return logs->Has("disconnected"); }, 2400));
    EXPECT_EQ(logs->events,
              (std::vector<std::string>{"interrupted", "left", "connection fail", "disconnected"}));
    h->loopback()->SetRefuseConnections(false);
    EXPECT_FALSE(h->client(0).inRoom());
    EXPECT_FALSE(ballRef) << "networked creations go with the room";
    ASSERT_TRUE(h->StepUntil([&] { return other->Has("player left 1"); }));
    // Client 0 was player 1 and the master, so the role passes to player 2.
    EXPECT_TRUE(other->Has("master 2"));
    EXPECT_FALSE(h->client(1).FindObject(id));

    // A requested disconnect raises only "disconnected".
    other->events.clear();
    h->client(1).Disconnect();
    // The request takes effect on the next step, which is also when the events are raised.
    EXPECT_EQ(h->client(1).state(), ClientState::Disconnecting);
    h->Step();
    EXPECT_EQ(other->events, (std::vector<std::string>{"left", "disconnected"}));
    EXPECT_EQ(h->client(1).state(), ClientState::Disconnected);
}

TEST(LoopbackRelay, RunsRepeatExactly) {
    auto run = [] {
        auto h = Make(2);
        LinkConditions c;
        c.latency = 0.05;
        c.jitter = 0.05;
        c.loss = 0.2;
        c.reorder = 0.3;
        h->loopback()->SetConditions(c);
        // The results go unchecked because gtest's ASSERT macros need a function returning void,
        // and this lambda returns the stamps.
        h->ConnectAll();
        h->JoinAll();
        Node* ball = h->client(0).NetworkCreate("Ball", {}, Quat::identity());
        // Lost updates are not sent again in this mode, so the pattern of losses shows in the
        // stamps.
        ball->GetComponent<NetworkIdentity>()->streamMode = StreamMode::Unreliable;
        int id = ball->GetComponent<NetworkIdentity>()->id();
        h->StepSeconds(3);
        auto* copy = h->client(1).FindObject(id);
        // An empty result stands for a copy that never arrived. The size check below rejects it,
        // as two empty runs would otherwise count as equal.
        return copy ? copy->node()->GetComponent<Probe>()->stamps : std::vector<double>{};
    };
    auto first = run();
    EXPECT_GT(first.size(), 10u);
    EXPECT_LT(first.size(), 60u) << "about 20 per second less the lost ones";
    // The doubles are compared without tolerance: losses, delays and reordering must all fall the
    // same way in both runs.
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace sf::test
