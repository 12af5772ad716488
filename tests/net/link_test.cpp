// Bad links and hostile peers on the loopback relay with the manual clock: honest clients stay
// connected through loss and latency for minutes, come back after a cut and rejoin their
// room, and keep a flat log while a peer floods their room.
#include <gtest/gtest.h>

#include "tests/harness/NetHarness.h"
#include "tests/net/NetTestKit.h"

namespace sf::test {
namespace {

std::unique_ptr<NetHarness> Make(int devices) {
    return std::make_unique<NetHarness>(devices, NetMode::Loopback,
                                        [](Context& ctx, int) { RegisterTestTemplates(ctx); });
}

// A client of our own that speaks the protocol by hand, to misbehave.
class RawPeer {
public:
    explicit RawPeer(LoopbackNetwork& net) : transport_(net.MakeClient()) { transport_->Connect(); }
    void Send(const Message& m) { transport_->Send(EncodeMessage(m), true); }
    // True while the relay has not dropped it.
    bool Poll() {
        events_.clear();
        transport_->Poll(events_);
        for (const auto& e : events_)
            if (e.type == TransportEventType::Disconnected) down_ = true;
        return !down_;
    }

private:
    std::unique_ptr<ClientTransport> transport_;
    std::vector<TransportEvent> events_;
    bool down_ = false;
};

size_t LinesOf(const Log& log, LogLevel level) {
    size_t n = 0;
    for (const LogLine& l : log.lines())
        n += l.level == level;
    return n;
}

TEST(LinkTest, TwoClientsStayConnectedThroughLossAndLatencyForFiveMinutes) {
    struct Case {
        const char* name;
        double loss, latency;
        LinkTimeouts timeouts;
        bool survives;
    } cases[] = {
        {"10 % loss, 100 ms", 0.10, 0.100, kEstablishedTimeouts, true},
        {"30 % loss, 150 ms", 0.30, 0.150, kEstablishedTimeouts, true},
        // The transport's old time-outs (back-off without a cap, given up after 8 s) lose the
        // link on the same network: the model has teeth.
        {"30 % loss, 150 ms, old time-outs", 0.30, 0.150, LinkTimeouts{1e9, 8.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = Make(2);
        LinkConditions link;
        link.loss = c.loss;
        link.latency = c.latency;
        link.jitter = 0.02;
        link.timeouts = c.timeouts;
        h->loopback()->SetConditions(link);
        ASSERT_TRUE(h->ConnectAll());
        ASSERT_TRUE(h->JoinAll());
        Node* ball = h->client(0).NetworkCreate("Ball", {}, Quat::identity());
        ball->GetComponent<NetworkIdentity>()->streamMode = StreamMode::Unreliable;
        // Five minutes of play: a property write by each client every second, the stream,
        // the pings.
        for (int second = 0; second < 300; ++second) {
            for (int i = 0; i < 2; ++i)
                if (h->client(i).inRoom())
                    h->client(i).SetPlayerProperties(h->client(i).localNumber(),
                                                     {{"Ping", Value(second)}});
            h->StepSeconds(1);
        }
        uint64_t timedOut = h->loopback()->stats().timedOut;
        if (!c.survives) {
            EXPECT_GT(timedOut, 0u);
            continue;
        }
        EXPECT_EQ(timedOut, 0u);
        // Resent writes arrive late but whole and in order: the last one gets there too.
        auto lastWriteSeen = [&](int i) {
            const NetPlayer* other = h->client(i).FindPlayer(2 - i);
            return other && Lookup(other->properties, "Ping") == Value(299);
        };
        EXPECT_TRUE(h->StepUntil([&] { return lastWriteSeen(0) && lastWriteSeen(1); }, 60 * 40));
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(h->client(i).connected());
            EXPECT_FALSE(h->client(i).reconnecting());
            ASSERT_TRUE(h->client(i).inRoom());
            EXPECT_EQ(h->client(i).localNumber(), i + 1) << "never left, never rejoined";
        }
    }
}

TEST(LinkTest, AfterACutOfThreeSecondsTheClientReconnectsAndRejoinsItsRoom) {
    auto h = Make(2);
    LinkConditions link;
    link.loss = 0.1;
    link.latency = 0.1;
    h->loopback()->SetConditions(link);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    EventLog cut, other;
    h->client(0).AddListener(&cut);
    h->client(1).AddListener(&other);
    Ref<Node> oldBall(h->client(0).NetworkCreate("Ball", {}, Quat::identity()));
    int oldId = oldBall->GetComponent<NetworkIdentity>()->id();
    ASSERT_TRUE(h->StepUntil([&] { return h->client(1).FindObject(oldId) != nullptr; }));

    h->loopback()->SetRefuseConnections(true);
    h->loopback()->CutPeer(LoopbackNetwork::PeerOf(*h->client(0).transport()));
    h->StepSeconds(3);
    EXPECT_TRUE(h->client(0).reconnecting());
    EXPECT_FALSE(oldBall) << "the room's networked objects went with the connection";
    h->loopback()->SetRefuseConnections(false);
    ASSERT_TRUE(h->StepUntil([&] { return cut.Has("rejoined"); }, 1200));
    EXPECT_EQ(cut.events, (std::vector<std::string>{"interrupted", "rejoined"}))
        << "the match is never told it left";
    EXPECT_EQ(h->client(0).roomName(), "room");
    EXPECT_EQ(h->client(0).localNumber(), 3) << "a new player number";
    // The game spawns afresh; the others see the new player and its new object.
    Node* fresh = h->client(0).NetworkCreate("Ball", {1, 2, 3}, Quat::identity());
    ASSERT_TRUE(fresh);
    int freshId = fresh->GetComponent<NetworkIdentity>()->id();
    ASSERT_TRUE(h->StepUntil([&] { return h->client(1).FindObject(freshId) != nullptr; }));
    EXPECT_TRUE(other.Has("player left 1"));
    EXPECT_TRUE(other.Has("player joined 3"));
    EXPECT_FALSE(h->client(1).FindObject(oldId));
    EXPECT_EQ(h->client(0).players().size(), 2u);
}

TEST(LinkTest, AClientWhoseRoomIsGoneAfterTheCutLeavesWithTheFailureShown) {
    auto h = Make(1);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    EventLog cut;
    h->client(0).AddListener(&cut);
    h->loopback()->SetRefuseConnections(true);
    // Alone in the room: the relay closes it when the connection goes.
    h->loopback()->CutPeer(LoopbackNetwork::PeerOf(*h->client(0).transport()));
    h->StepSeconds(3);
    h->loopback()->SetRefuseConnections(false);
    ASSERT_TRUE(h->StepUntil([&] { return cut.Has("connection fail"); }, 1200));
    EXPECT_EQ(cut.events, (std::vector<std::string>{"interrupted", "left", "connection fail"}));
    EXPECT_FALSE(h->client(0).inRoom());
    EXPECT_FALSE(h->client(0).reconnecting());
    EXPECT_TRUE(h->client(0).connected()) << "back in the lobby, free to pick another room";
}

TEST(LinkTest, AFloodingPeerIsKickedAndTheHonestClientsLogStaysFlat) {
    auto h = Make(2);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    for (int i = 0; i < 2; ++i)
        MakeFixedObject((*h)[i], 100);
    RawPeer hostile(*h->loopback());
    Message hello;
    hello.kind = MsgKind::Hello;
    hello.text = "test-1";
    Message join;
    join.kind = MsgKind::JoinRoom;
    join.text = "room";
    h->Step();
    hostile.Send(hello);
    hostile.Send(join);
    ASSERT_TRUE(h->StepUntil([&] { return h->client(0).players().size() == 3; }));
    for (int i = 0; i < 2; ++i)
        (*h)[i].log.Clear();

    // 50,000 calls a second for unknown objects and methods, for up to ten seconds.
    Message unknownObject;
    unknownObject.kind = MsgKind::Rpc;
    unknownObject.code = static_cast<int32_t>(RpcTarget::Others);
    unknownObject.target = 31337;
    unknownObject.text = "Junk";
    Message unknownMethod = unknownObject;
    unknownMethod.target = 100;
    int frames = 0;
    for (; frames < 600 && hostile.Poll(); ++frames) {
        for (int k = 0; k < 833; ++k)
            hostile.Send(k % 2 ? unknownObject : unknownMethod);
        h->Step();
    }
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 120) << "kicked within two seconds";
    h->StepSeconds(2);
    bool floodKick = false;
    for (const LogLine& l : h->relayLog().lines())
        floodKick |= l.text.find("disconnecting peer 3 (player 3): flooding") != std::string::npos;
    EXPECT_TRUE(floodKick);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(h->client(i).inRoom());
        EXPECT_EQ(h->client(i).players().size(), 2u);
        // One line per kind per second at most, not one per junk call.
        EXPECT_LE(LinesOf((*h)[i].log, LogLevel::Warning), 8u);
    }
}

}  // namespace
}  // namespace sf::test
