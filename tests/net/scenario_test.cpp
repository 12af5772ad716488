// Multi-client scenarios, each run twice: on the loopback relay with the manual clock, and over
// ENet on 127.0.0.1 against the sitefall-relay executable.
#include <gtest/gtest.h>

#include "tests/harness/NetHarness.h"
#include "tests/net/NetTestKit.h"

namespace sf::test {
namespace {

// The values of the calls a probe received, in order.
std::vector<int> CallValues(const Probe* p) {
    std::vector<int> v;
    for (const auto& c : p->calls)
        v.push_back(c.value);
    return v;
}

// The parameter picks the transport, so a test body has to hold in both modes. Devices are indexed
// from 0 but players are numbered from 1 in join order, so after JoinAll device i is player i + 1.
class Scenario : public ::testing::TestWithParam<NetMode> {
protected:
    // A harness that failed to start is still returned, because gtest's ASSERT macros can't be
    // used in a function that returns a value. The tests stop themselves with ASSERT_TRUE on their
    // first connection steps. Each device gets the same templates, which is what lets
    // NetworkCreate("Ball") on one device produce a copy on another.
    std::unique_ptr<NetHarness> Make(int devices) {
        auto h = std::make_unique<NetHarness>(
            devices, GetParam(), [](Context& ctx, int) { RegisterTestTemplates(ctx); },
            SITEFALL_RELAY_PATH);
        EXPECT_TRUE(h->ok()) << h->error();
        return h;
    }
    // A probe as object `id` on every device.
    static std::vector<Probe*> ProbesOn(NetHarness& h, int id) {
        // The result is indexed by device: entry 1 is the probe on player 2's device.
        std::vector<Probe*> probes;
        for (int i = 0; i < h.size(); ++i)
            probes.push_back(MakeFixedObject(h[i], id));
        return probes;
    }
    // Attaches an event log to each device's client.
    std::vector<std::unique_ptr<EventLog>> Listen(NetHarness& h) {
        // The clients are handed raw pointers, so the logs live behind unique_ptr and keep their
        // addresses when the vector grows or is moved. The caller has to hold the result for as
        // long as it runs frames. A log starts at the moment it is attached, so what happened
        // before is not in it.
        std::vector<std::unique_ptr<EventLog>> logs;
        for (int i = 0; i < h.size(); ++i) {
            logs.push_back(std::make_unique<EventLog>());
            h.client(i).AddListener(logs.back().get());
        }
        return logs;
    }
};

TEST_P(Scenario, PropertyWritesMergeApplyLocallyAtOnceAndReachOthers) {
    auto h = Make(3);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    auto logs = Listen(*h);
    NetworkClient& a = h->client(0);
    NetworkClient& b = h->client(1);

    a.SetPlayerProperties(1, {{"Kills", Value(1)}, {"Team", Value(2)}});
    // On the writer: applied and raised before any frame passes.
    EXPECT_EQ(Lookup(a.localPlayer()->properties, "Kills"), Value(1));
    EXPECT_TRUE(logs[0]->Has("player 1 Kills=1"));
    // No frame has run since the write, so client 1 can't have heard of it yet. This separates the
    // local apply from the delivery.
    EXPECT_FALSE(logs[1]->Has("player 1 Kills=1"));

    // Another client writes a different key of the same player: merged, not replaced.
    ASSERT_TRUE(h->StepUntil([&] { return logs[1]->Has("player 1 Kills=1"); }));
    // Player 2 writes to player 1's table here. The wait above makes sure that Kills had already
    // arrived, so a write that replaced the table would lose it and fail the lookups below.
    b.SetPlayerProperties(1, {{"PlayerHP", Value(100)}});
    b.SetRoomProperties({{"GameMode", Value("TDM")}, {"C4Who", Value(" bob ")}});
    b.SetRoomProperties({{"C4Who", Value()}});  // null removes the key
    ASSERT_TRUE(h->StepUntil(
        [&] { return logs[0]->Has("player 1 PlayerHP=100") && logs[2]->Has("room C4Who=null"); }));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ValueTable& p = h->client(i).FindPlayer(1)->properties;
        EXPECT_EQ(Lookup(p, "Kills"), Value(1));
        EXPECT_EQ(Lookup(p, "Team"), Value(2));
        EXPECT_EQ(Lookup(p, "PlayerHP"), Value(100));
        EXPECT_EQ(Lookup(h->client(i).roomProperties(), "GameMode"), Value("TDM"));
        // The event log shows the removal as "C4Who=null", but the table must not keep a null
        // entry: the lookup has to find nothing at all.
        EXPECT_FALSE(Lookup(h->client(i).roomProperties(), "C4Who"));
    }
    // The writer hears its own write once, not again as an echo.
    EXPECT_EQ(std::count(logs[1]->events.begin(), logs[1]->events.end(), "room GameMode=\"TDM\""),
              1);
}

TEST_P(Scenario, CallTargetSetsAndOrderAfterAPropertyWrite) {
    auto h = Make(3);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    std::vector<Probe*> rc = ProbesOn(*h, 100);

    // The sender is player 2, while player 1 is the master. The MasterClient call therefore has to
    // travel, and the sender must not run it.
    NetworkClient& b = h->client(1);
    b.Rpc(100, "Hit", RpcTarget::All, {Value(1)});
    // "All" runs on the sender at once.
    ASSERT_EQ(rc[1]->calls.size(), 1u);
    EXPECT_EQ(rc[1]->calls[0].sender, 2);
    // The calls from here on are sent without a wait between them, so the lists compared below
    // also check that they arrive in the order they were sent.
    b.Rpc(100, "Hit", RpcTarget::Others, {Value(2)});
    b.Rpc(100, "Hit", RpcTarget::AllBuffered, {Value(3)});
    b.Rpc(100, "Hit", RpcTarget::MasterClient, {Value(4)});
    // A property write, then a call: the call must see the write on every receiver.
    b.SetRoomProperties({{"GameStatus", Value(2)}});
    b.Rpc(100, "Hit", RpcTarget::Others, {Value(5)});
    // Client 0 is the master and gets all five calls. Client 2 gets four, because call 4 goes to
    // the master alone.
    ASSERT_TRUE(h->StepUntil([&] { return rc[0]->calls.size() == 5 && rc[2]->calls.size() == 4; }));
    // StepUntil stops as soon as the counts are right. The extra frames give a duplicate or
    // misdirected call the time to show up before the lists are compared.
    h->Step(10);

    EXPECT_EQ(CallValues(rc[0]), (std::vector<int>{1, 2, 3, 4, 5}));  // the master gets 4
    // The sender runs its All and AllBuffered calls, 1 and 3. The two sent to Others and the one
    // for the master never run on it.
    EXPECT_EQ(CallValues(rc[1]), (std::vector<int>{1, 3}));
    EXPECT_EQ(CallValues(rc[2]), (std::vector<int>{1, 2, 3, 5}));
    for (Probe* p : {rc[0], rc[2]}) {
        for (const auto& c : p->calls)
            EXPECT_EQ(c.sender, 2);
        // The last call on both receivers is number 5, sent straight after GameStatus was set to
        // 2. A property delivered after the call, or on a separate path that could be overtaken,
        // would leave a different value here.
        EXPECT_EQ(p->calls.back().statusSeen, 2);
    }
}

TEST_P(Scenario, TeamCallsReachTheSenderAtOnceAndItsTeamMatesOnly) {
    auto h = Make(3);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    std::vector<Probe*> rc = ProbesOn(*h, 100);
    // Players 1 and 3 in team 1, player 2 in team 2; each writes its own.
    const int teams[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i)
        h->client(i).SetPlayerProperties(i + 1, {{"Team", Value(teams[i])}});
    // The relay has them all once every client has heard them.
    ASSERT_TRUE(h->StepUntil([&] {
        // Nine lookups in all: each of three clients must know the team of each of three players.
        // One client alone would not prove enough, since a team call depends on every player's
        // team.
        for (int i = 0; i < 3; ++i)
            for (int n = 1; n <= 3; ++n) {
                // A player or key that is not there yet counts as "not yet", so the predicate is
                // simply tried again after the next frame.
                const NetPlayer* p = h->client(i).FindPlayer(n);
                if (!p || Lookup(p->properties, "Team") != Value(teams[n - 1])) return false;
            }
        return true;
    }));

    NetworkClient& a = h->client(0);
    a.Rpc(100, "Hit", RpcTarget::Team, {Value(1)});
    ASSERT_EQ(rc[0]->calls.size(), 1u) << "the sender runs its own team call at once";
    // Player 2 moves to team 1 and then calls its new team.
    h->client(1).SetPlayerProperties(2, {{"Team", Value(1)}});
    // The order of these two lines matters. If the call were routed before the team write took
    // effect, it would go to team 2, where player 2 was alone, and clients 0 and 2 would never see
    // value 2.
    h->client(1).Rpc(100, "Hit", RpcTarget::Team, {Value(2)});
    ASSERT_TRUE(h->StepUntil([&] { return rc[2]->calls.size() == 2; }));
    h->Step(10);

    // Player 1 ran its own call 1 at once and then got call 2 as a team mate of the moved player.
    EXPECT_EQ(CallValues(rc[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(CallValues(rc[1]), (std::vector<int>{2})) << "call 1 went out before the switch";
    EXPECT_EQ(CallValues(rc[2]), (std::vector<int>{1, 2}));
    EXPECT_EQ(rc[2]->calls[0].sender, 1);
    EXPECT_EQ(rc[2]->calls[1].sender, 2);
}

TEST_P(Scenario, LateJoinerGetsBufferedEventsButNothingOfALeaver) {
    auto h = Make(2);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    // Both devices need object 100 so that player 2's call on it further down has something to run
    // on.
    MakeFixedObject((*h)[0], 100);
    MakeFixedObject((*h)[1], 100);

    NetworkClient& a = h->client(0);
    NetworkClient& b = h->client(1);
    // The position is not the default one, so the late joiner's copy can show that it was created
    // from the original data.
    Node* kept = a.NetworkCreate("Ball", {1, 2, 3}, Quat::identity());
    ASSERT_TRUE(kept);
    // Node pointers mean something on one device only. The id is what names the object on the
    // other clients.
    int keptId = kept->GetComponent<NetworkIdentity>()->id();
    a.Rpc(keptId, "Hit", RpcTarget::AllBuffered, {Value(7)});
    Node* gone = a.NetworkCreate("Ball", {}, Quat::identity());
    // The id has to be read before NetworkDestroy below, as the node must not be used after that.
    int goneId = gone->GetComponent<NetworkIdentity>()->id();
    a.Rpc(goneId, "Hit", RpcTarget::AllBuffered, {Value(8)});
    a.NetworkDestroy(gone);
    Node* leaverBall = b.NetworkCreate("Ball", {}, Quat::identity());
    int leaverId = leaverBall->GetComponent<NetworkIdentity>()->id();
    // This call is aimed at the fixed object 100, which stays when player 2 leaves. Removing the
    // leaver's objects is therefore not enough to get rid of it: the buffered call has to be
    // dropped by its sender.
    b.Rpc(100, "Hit", RpcTarget::AllBuffered, {Value(9)});
    // Player 1 must have seen the ball first. Otherwise its absence after the leave could just
    // mean that it never arrived.
    ASSERT_TRUE(h->StepUntil([&] { return a.FindObject(leaverId) != nullptr; }));
    ASSERT_TRUE(b.LeaveRoom());
    ASSERT_TRUE(h->StepUntil([&] { return !b.inRoom() && a.players().size() == 1; }));
    EXPECT_FALSE(a.FindObject(leaverId)) << "a leaver's objects are cleaned up";

    Context& late = h->Add();
    // The fixed object is in place before the connection is made, so a replayed call with value 9
    // would find its target. Without it, the check for no calls would pass for the wrong reason.
    Probe* lateRc = MakeFixedObject(late, 100);
    NetworkClient& c = h->client(2);
    // The version and the room name have to match those the first two clients use, or the newcomer
    // would not find their room.
    c.Connect("test-1");
    ASSERT_TRUE(h->StepUntil([&] { return c.connected(); }, 2000));
    c.JoinRoom("room");
    ASSERT_TRUE(h->StepUntil([&] { return c.inRoom() && c.FindObject(keptId); }, 2000));
    h->Step(10);

    NetworkIdentity* copy = c.FindObject(keptId);
    EXPECT_EQ(copy->ownerNumber(), 1);
    EXPECT_FALSE(copy->isMine());
    EXPECT_EQ(copy->node()->position(), Vec3(1, 2, 3));
    auto* probe = copy->node()->GetComponent<Probe>();
    // One call only: value 7 belongs to the kept ball, while value 8 went with the ball that was
    // destroyed.
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0].value, 7);
    EXPECT_EQ(probe->calls[0].sender, 1);
    EXPECT_FALSE(c.FindObject(goneId)) << "destroyed before the join";
    EXPECT_FALSE(c.FindObject(leaverId));
    EXPECT_TRUE(lateRc->calls.empty()) << "the leaver's buffered call was purged";
    // Numbers 1 and 2 were given out and player 2 has left, yet the newcomer becomes 3.
    EXPECT_EQ(c.localNumber(), 3) << "numbers are not reused";
}

TEST_P(Scenario, MasterSwitchesOnLeaveAndOnHandOver) {
    auto h = Make(3);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    auto logs = Listen(*h);
    EXPECT_TRUE(h->client(0).isMasterClient());
    // The refusal is immediate, in the return value, so no frame is needed to see it.
    EXPECT_FALSE(h->client(1).SetMasterClient(3)) << "only the master hands over";

    ASSERT_EQ(h->client(0).NextPlayer(1)->number, 2);
    ASSERT_TRUE(h->client(0).SetMasterClient(h->client(0).NextPlayer(1)->number));
    ASSERT_TRUE(h->StepUntil([&] {
        return logs[0]->Has("master 2") && logs[1]->Has("master 2") && logs[2]->Has("master 2");
    }));
    EXPECT_TRUE(h->client(1).isMasterClient());
    EXPECT_FALSE(h->client(0).isMasterClient());

    // The master leaves: the next in join order after it takes over.
    h->client(1).LeaveRoom();
    // The search goes on from the leaving master's place: after 2 comes 3, although player 1 has
    // been in the room longer. Client 1 has left, so its log is not waited for.
    ASSERT_TRUE(h->StepUntil([&] { return logs[0]->Has("master 3") && logs[2]->Has("master 3"); }));
    EXPECT_TRUE(h->client(2).isMasterClient());
    EXPECT_TRUE(logs[0]->Has("player left 2"));
    // Players 1 and 3 are left, so after 3 the search starts again from the front.
    EXPECT_EQ(h->client(2).NextPlayer(3)->number, 1) << "wraps round";
}

TEST_P(Scenario, ClientsOfAnotherVersionNeverMeet) {
    auto h = Make(2);
    auto logs = Listen(*h);
    h->client(0).Connect("v2.7.7");
    h->client(1).Connect("v2.7.8");
    ASSERT_TRUE(h->StepUntil([&] { return h->client(0).connected() && h->client(1).connected(); }));
    RoomOptions options;
    // Two custom keys, of which only MapName is also named for the lobby. SpecMode is there to
    // prove that the list leaves out what was not named.
    options.customProperties = {{"MapName", Value("Dust2")}, {"SpecMode", Value("CLOSE")}};
    options.lobbyProperties = {"MapName"};
    ASSERT_TRUE(h->client(0).CreateRoom("arena", options));
    ASSERT_TRUE(h->StepUntil([&] { return h->client(0).inRoom(); }));

    h->client(1).RefreshRoomList();
    h->client(1).JoinRoom("arena");
    // This is the same code that a room name nobody has used gives in the next test: to a client
    // of another version, the room does not exist.
    ASSERT_TRUE(h->StepUntil([&] { return logs[1]->Has("join failed 3"); }));
    EXPECT_TRUE(h->client(1).roomList().empty());
    // Two clients are connected by now, but each is counted within its own version, so this one
    // sees only itself.
    EXPECT_EQ(h->client(1).playersOnline(), 1);

    // A second client of the first version sees the room with only its lobby-visible keys.
    Context& third = h->Add();
    (void)third;
    h->client(2).Connect("v2.7.7");
    ASSERT_TRUE(h->StepUntil([&] { return h->client(2).connected(); }));
    // This client never asks for the list; it has to arrive without a call to RefreshRoomList.
    ASSERT_TRUE(h->StepUntil([&] { return !h->client(2).roomList().empty(); }));
    const RoomInfo& info = h->client(2).roomList()[0];
    EXPECT_EQ(info.name, "arena");
    EXPECT_EQ(info.playerCount, 1);
    EXPECT_EQ(info.properties, (ValueTable{{"MapName", Value("Dust2")}}));
    // Clients 0 and 2 share the version. Client 0 still counts although it is inside a room.
    EXPECT_EQ(h->client(2).playersOnline(), 2);
}

TEST_P(Scenario, FullClosedAndMissingRoomsFailWithTheirEvents) {
    auto h = Make(3);
    ASSERT_TRUE(h->ConnectAll());
    auto logs = Listen(*h);
    RoomOptions small;
    // The creator takes the only place, so the room is full from the start.
    small.maxPlayers = 1;
    RoomOptions closed;
    closed.isOpen = false;
    ASSERT_TRUE(h->client(0).CreateRoom("small", small));
    ASSERT_TRUE(h->client(1).CreateRoom("closed", closed));
    ASSERT_TRUE(h->StepUntil([&] { return h->client(0).inRoom() && h->client(1).inRoom(); }));

    NetworkClient& c = h->client(2);
    // The request returns true when it could be sent; the refusal arrives later as the named
    // event. "small" gives code 4 to both JoinRoom and JoinOrCreateRoom, since an existing name
    // turns the latter into a plain join. The random join fails because one room is full and the
    // other closed.
    struct Case {
        std::function<bool()> request;
        const char* event;
    } cases[] = {
        {[&] { return c.JoinRoom("small"); }, "join failed 4"},
        {[&] { return c.JoinRoom("closed"); }, "join failed 5"},
        {[&] { return c.JoinRoom("nowhere"); }, "join failed 3"},
        {[&] { return c.CreateRoom("small", {}); }, "create failed 2"},
        {[&] { return c.JoinOrCreateRoom("small", {}); }, "join or create failed 4"},
        {[&] { return c.JoinRandomRoom(); }, "join random failed 6"},
    };
    // The cases share one client and one log that is never emptied. This works because the six
    // event strings all differ, so an earlier case can't satisfy a later one, and because each
    // failure leaves the client outside any room for the next request.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.event);
        ASSERT_TRUE(k.request());
        EXPECT_TRUE(h->StepUntil([&] { return logs[2]->Has(k.event); }));
        EXPECT_FALSE(c.inRoom());
    }
    // join-or-create of a new name creates it.
    ASSERT_TRUE(c.JoinOrCreateRoom("fresh", {}));
    ASSERT_TRUE(h->StepUntil([&] { return c.inRoom(); }));
    EXPECT_EQ(c.roomName(), "fresh");
    EXPECT_TRUE(c.isMasterClient());
}

TEST_P(Scenario, PausedDispatchHoldsMessagesAndResumeDeliversInOrder) {
    auto h = Make(2);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    auto logs = Listen(*h);
    MakeFixedObject((*h)[0], 100);
    Probe* rc = MakeFixedObject((*h)[1], 100);
    h->client(1).PauseDispatch();
    for (int i = 0; i < 5; ++i)
        h->client(0).Rpc(100, "Seq", RpcTarget::Others, {Value(i)});
    h->client(0).SetRoomProperties({{"HowPlayer", Value(2)}});
    // Half a second is meant to be ample for the messages to arrive, so an empty probe means that
    // they are being held and not that they are still on their way.
    h->StepSeconds(0.5f);
    EXPECT_TRUE(rc->calls.empty());
    EXPECT_FALSE(logs[1]->Has("room HowPlayer=2"));

    h->client(1).ResumeDispatch();
    // A single frame has to be enough: the whole backlog is delivered together, not one message
    // per frame.
    h->Step();
    ASSERT_EQ(rc->calls.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rc->calls[static_cast<size_t>(i)].value, i);
    EXPECT_TRUE(logs[1]->Has("room HowPlayer=2"));
}

TEST_P(Scenario, StateStreamReachesRemoteCopiesWithServerTimestamps) {
    auto h = Make(2);
    ASSERT_TRUE(h->ConnectAll());
    ASSERT_TRUE(h->JoinAll());
    Node* ball = h->client(0).NetworkCreate("Ball", {}, Quat::identity());
    // The mode is set on the owner's side, which is the one that sends the stream.
    ball->GetComponent<NetworkIdentity>()->streamMode = StreamMode::Unreliable;
    int id = ball->GetComponent<NetworkIdentity>()->id();
    ASSERT_TRUE(h->StepUntil([&] { return h->client(1).FindObject(id) != nullptr; }));
    Probe* copy = h->client(1).FindObject(id)->node()->GetComponent<Probe>();
    // The ball moves only after the remote copy exists, so the new position can reach the copy
    // through the stream alone and not through the creation data.
    ball->SetPosition({4, 5, 6});
    ASSERT_TRUE(h->StepUntil([&] { return copy->stamps.size() >= 5; }));
    EXPECT_EQ(copy->lastPosition, Vec3(4, 5, 6));
    EXPECT_GT(copy->lastCounter, 0);
    // Equal neighbours are allowed; a stamp that goes backwards is not.
    for (size_t i = 1; i < copy->stamps.size(); ++i)
        EXPECT_GE(copy->stamps[i], copy->stamps[i - 1]);
    // Stamps are compared with the reader's own view of the server time, so no state may seem to
    // come from the future.
    EXPECT_LE(copy->stamps.back(), h->client(1).serverTime());
    EXPECT_EQ(ball->GetComponent<Probe>()->stamps.size(), 0u) << "the owner does not read its own";
}

INSTANTIATE_TEST_SUITE_P(Relay, Scenario, ::testing::Values(NetMode::Loopback, NetMode::Enet),
                         [](const auto& info) {
                             // gtest needs a distinct name for each parameter. Anything but
                             // Loopback is named Enet here, so a third mode would need a name of
                             // its own.
                             return info.param == NetMode::Loopback ? std::string("Loopback")
                                                                    : std::string("Enet");
                         });

}  // namespace
}  // namespace sf::test
