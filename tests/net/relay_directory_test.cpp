// Two relays sharing one directory, on loopback networks and the harness's manual clock: one
// room list and one online count over both, joins and quick play that move the client to the
// relay of the room, creation on the less loaded relay, names unique across relays, and each
// relay on its own while the directory is away.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/harness/RelayGroup.h"
#include "tests/net/NetTestKit.h"
#include "tests/net/RelayCoreKit.h"

namespace sf::test {
namespace {

const std::string kRelayA = RelayGroup::Address(0);
const std::string kRelayB = RelayGroup::Address(1);

RoomOptions Options(const std::string& mode, bool open = true, int maxPlayers = 10) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.isOpen = open;
    o.customProperties["GameMode"] = Value(mode);
    o.lobbyProperties = {"GameMode"};
    return o;
}

// One notification log per device; a base of TwoRelays so it exists before the devices.
struct EventLogs {
    explicit EventLogs(size_t n) {
        for (size_t i = 0; i < n; ++i)
            logs.push_back(std::make_unique<EventLog>());
    }
    std::vector<std::unique_ptr<EventLog>> logs;
};

// Two relays with devices whose notifications are kept as text.
class TwoRelays : private EventLogs, public RelayGroup {
public:
    explicit TwoRelays(std::vector<int> homes)
        : EventLogs(homes.size()), RelayGroup(homes, [this](Context& ctx, int index) {
              auto& client = *ctx.GetService<NetworkClient>();
              client.SetNickname(" P" + std::to_string(index) + " ");
              client.AddListener(logs[static_cast<size_t>(index)].get());
          }) {}

    EventLog& events(int i) { return *logs[static_cast<size_t>(i)]; }

    bool InRoom(int i, const std::string& room) {
        return StepUntil([&] { return client(i).inRoom() && client(i).roomName() == room; });
    }
    // Everyone connects, device 0 makes `room` and the other relay has heard of it.
    bool ConnectAndMake(const std::string& room) {
        if (!ConnectAll() || !client(0).CreateRoom(room, Options("TDM")) || !InRoom(0, room))
            return false;
        Settle();
        return true;
    }
    std::vector<std::string> ListedNames(int i) {
        client(i).RefreshRoomList();
        for (int frame = 0; frame < 10; ++frame)
            Step();
        std::vector<std::string> names;
        for (const auto& r : client(i).roomList())
            names.push_back(r.name);
        return names;
    }
    // The players of device i's room as "number nickname", in join order.
    std::vector<std::string> Roster(int i) {
        std::vector<std::string> out;
        for (const NetPlayer* p : client(i).players())
            out.push_back(std::to_string(p->number) + p->nickname);
        return out;
    }
};

TEST(RelayDirectory, OneRoomListAndOnlineCountOverBothRelays) {
    TwoRelays t({0, 1, 0});
    ASSERT_TRUE(t.ConnectAll());
    ASSERT_TRUE(t.client(0).CreateRoom("Alpha", Options("TDM")));
    ASSERT_TRUE(t.InRoom(0, "Alpha"));
    ASSERT_TRUE(t.client(1).CreateRoom("Beta", Options("FFA")));
    ASSERT_TRUE(t.InRoom(1, "Beta"));
    t.Settle();

    // Device 2 sits on relay A and sees both rooms, B's with its lobby-visible keys.
    EXPECT_EQ(t.ListedNames(2), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(t.client(2).playersOnline(), 3);
    EXPECT_EQ(t.client(2).roomListTotal(), 2);
    const RoomInfo& beta = t.client(2).roomList()[1];
    EXPECT_EQ(beta.playerCount, 1);
    EXPECT_EQ(beta.maxPlayers, 10);
    EXPECT_EQ(Lookup(beta.properties, "GameMode").value_or(Value("")).AsString(), "FFA");
}

TEST(RelayDirectory, JoiningARoomOfTheOtherRelayMovesTheClientThere) {
    struct Case {
        const char* name;
        bool joinOrCreate;
    };
    for (const Case& c : {Case{"join", false}, Case{"join or create", true}}) {
        SCOPED_TRACE(c.name);
        TwoRelays t({1, 0});
        ASSERT_TRUE(t.ConnectAll());
        ASSERT_TRUE(t.client(0).CreateRoom("Duel", Options("TDM")));
        ASSERT_TRUE(t.InRoom(0, "Duel"));
        t.Settle();

        ASSERT_TRUE(c.joinOrCreate ? t.client(1).JoinOrCreateRoom("Duel", Options("FFA"))
                                   : t.client(1).JoinRoom("Duel"));
        ASSERT_TRUE(t.InRoom(1, "Duel"));
        EXPECT_EQ(t.client(1).relayAddress(), kRelayB);
        EXPECT_TRUE(t.events(1).Has("joined"));
        EXPECT_FALSE(t.events(1).Has("connection fail"));
        // One room, on B, with both players; A made none of its own.
        EXPECT_EQ(t.core(0).roomCount(), 0u);
        ASSERT_TRUE(t.core(1).FindRoom("test-1", "Duel"));
        EXPECT_EQ(t.core(1).FindRoom("test-1", "Duel")->players.size(), 2u);
        ASSERT_TRUE(t.StepUntil([&] { return t.client(0).players().size() == 2; }));
        EXPECT_EQ(t.Roster(0), t.Roster(1));
        EXPECT_EQ(t.Roster(1), (std::vector<std::string>{"1 P0 ", "2 P1 "}));

        // They play together: a write of one reaches the other.
        t.client(1).SetRoomProperties({{"Score", Value(7)}});
        EXPECT_TRUE(t.StepUntil([&] {
            return Lookup(t.client(0).roomProperties(), "Score").value_or(Value(0)).AsInt() == 7;
        }));

        // A lost link is got back on the relay the client moved to, in the same room.
        t.network(1).CutPeer(LoopbackNetwork::PeerOf(*t.client(1).transport()));
        ASSERT_TRUE(t.StepUntil([&] { return t.events(1).Has("rejoined"); }));
        EXPECT_EQ(t.client(1).roomName(), "Duel");
        EXPECT_EQ(t.core(1).FindRoom("test-1", "Duel")->players.size(), 2u);
        EXPECT_EQ(t.core(0).peerCount(), 0u);
    }
}

TEST(RelayDirectory, ARoomIsMadeOnTheLessLoadedRelay) {
    struct Case {
        const char* name;
        std::vector<int> homes;  // device 0 creates
        std::string expected;
    };
    const Case cases[] = {
        {"three on A, none on B: B makes it", {0, 0, 0}, kRelayB},
        {"one on A, none on B: A keeps it (a move must pay)", {0}, kRelayA},
        {"two on A, one on B: A keeps it", {0, 0, 1}, kRelayA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoRelays t(c.homes);
        ASSERT_TRUE(t.ConnectAll());
        t.Settle();
        ASSERT_TRUE(t.client(0).CreateRoom("New", Options("NORMAL")));
        ASSERT_TRUE(t.InRoom(0, "New"));
        int where = c.expected == kRelayA ? 0 : 1;
        EXPECT_TRUE(t.core(where).FindRoom("test-1", "New"));
        EXPECT_FALSE(t.core(1 - where).FindRoom("test-1", "New"));
        EXPECT_EQ(t.store.names["test-1\nNew"], c.expected);
    }
}

TEST(RelayDirectory, ABurstOfCreationsSpreadsOverBothRelaysBeforeTheirFiguresAreNew) {
    // Eight on A, none on B, and the directory's figures frozen: each creation A sends on must
    // count, or every room goes to the relay the figures showed empty.
    TwoRelays t({0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(t.ConnectAll());
    t.Settle();
    t.store.publish = false;
    for (int i = 0; i < t.size(); ++i)
        ASSERT_TRUE(t.client(i).CreateRoom("R" + std::to_string(i), Options("TDM")));
    ASSERT_TRUE(t.StepUntil([&] {
        for (int i = 0; i < t.size(); ++i)
            if (!t.client(i).inRoom()) return false;
        return true;
    }));
    int onA = 0, onB = 0;
    for (int i = 0; i < t.size(); ++i) {
        onA += t.core(0).FindRoom("test-1", "R" + std::to_string(i)) != nullptr;
        onB += t.core(1).FindRoom("test-1", "R" + std::to_string(i)) != nullptr;
    }
    EXPECT_EQ(onA + onB, 8);
    EXPECT_EQ(onA, 4);
    EXPECT_EQ(onB, 4);
}

TEST(RelayDirectory, TwoJoinOrCreatesSentAcrossEachOtherMeetInOneRoom) {
    // The figures each relay has of the other are from before anybody connected: each thinks
    // the other empty and sends its player there, and the two requests cross. The one whose
    // relay finds the name taken goes on to the relay that holds it.
    TwoRelays t({0, 0, 0, 1, 1, 1});
    for (int frame = 0; frame < 3; ++frame)
        t.Step();
    t.store.publish = false;
    ASSERT_TRUE(t.ConnectAll());
    t.Settle();
    ASSERT_TRUE(t.client(0).JoinOrCreateRoom("R", Options("TDM")));
    ASSERT_TRUE(t.client(3).JoinOrCreateRoom("R", Options("TDM")));
    EXPECT_TRUE(t.InRoom(0, "R"));
    EXPECT_TRUE(t.InRoom(3, "R"));
    EXPECT_EQ(t.Roster(0), t.Roster(3));
    EXPECT_EQ(t.Roster(0).size(), 2u);
    for (int i : {0, 3})
        for (const auto& e : t.events(i).events)
            EXPECT_EQ(e.find("failed"), std::string::npos) << e;
}

TEST_F(RelayCoreTest, OnlyAClientThatSaidItFollowsTheHolderIsSentOnASecondTime) {
    // A join-or-create sent here by another relay finds its name held by a third: a client
    // from before the second move would ignore it and wait for ever, so it is told no.
    MemoryStore store;
    store.names["v1\nR"] = "10.0.0.3:5055";
    MemoryDirectory directory(store, "10.0.0.1:5055");
    core->SetDirectory(&directory, "10.0.0.1:5055");
    for (bool follows : {false, true}) {
        SCOPED_TRACE(follows ? "follows the holder" : "older client");
        PeerId peer = follows ? 2 : 1;
        core->OnConnect(peer);
        Message hello;
        hello.kind = MsgKind::Hello;
        hello.text = "v1";
        if (follows) hello.table[kHelloFollowsHolder] = Value(true);
        Send(peer, hello);
        Message request;
        request.kind = MsgKind::JoinOrCreate;
        request.text = "R";
        request.code = kRedirectedRequest;
        Send(peer, request);
        core->Tick();
        std::string answer;
        for (const Message& m : out.Take(peer))
            if (m.kind == MsgKind::Redirect)
                answer = "redirect " + m.text;
            else if (m.kind == MsgKind::OpFailed)
                answer = "failed";
        EXPECT_EQ(answer, follows ? "redirect 10.0.0.3:5055" : "failed");
    }
    EXPECT_FALSE(core->FindRoom("v1", "R"));
    core->SetDirectory(nullptr, "");
}

TEST(RelayDirectory, RoomNamesAreUniqueAcrossRelays) {
    struct Case {
        const char* name;
        bool settle;  // whether relay A has read the directory since B made the room
        bool joinOrCreate;
        const char* expected;  // device 1's outcome
    };
    const Case cases[] = {
        {"create, room listed", true, false, "create failed 2"},
        {"create, room not yet listed: the claim decides", false, false, "create failed 2"},
        {"join or create, room listed", true, true, "joined"},
        {"join or create, room not yet listed: the claim decides", false, true, "joined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoRelays t({1, 0});
        ASSERT_TRUE(t.ConnectAll());
        t.Settle();
        t.store.publish = c.settle;
        ASSERT_TRUE(t.client(0).CreateRoom("Same", Options("TDM")));
        ASSERT_TRUE(t.InRoom(0, "Same"));
        t.Settle();
        ASSERT_TRUE(c.joinOrCreate ? t.client(1).JoinOrCreateRoom("Same", Options("TDM"))
                                   : t.client(1).CreateRoom("Same", Options("TDM")));
        ASSERT_TRUE(t.StepUntil([&] { return t.events(1).Has(c.expected); }))
            << "events: " << ::testing::PrintToString(t.events(1).events);
        EXPECT_EQ(t.core(0).roomCount(), 0u);
        EXPECT_EQ(t.store.names["test-1\nSame"], kRelayB);
        // Relay A asked the directory only when its list did not show the room.
        EXPECT_EQ(t.directory(0).claims, c.settle ? 0 : 1);
    }
}

TEST(RelayDirectory, QuickJoinFindsAnOpenRoomOnTheOtherRelay) {
    // As many on A as on B, so the rooms stay where they are made.
    TwoRelays t({1, 1, 1, 0, 0, 0});
    ASSERT_TRUE(t.ConnectAll());
    // On B: a closed room, a full one and an open one of the wanted mode.
    ASSERT_TRUE(t.client(0).CreateRoom("Closed", Options("NORMAL", false)));
    ASSERT_TRUE(t.client(1).CreateRoom("Full", Options("NORMAL", true, 1)));
    ASSERT_TRUE(t.client(2).CreateRoom("Open", Options("NORMAL")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.StepUntil([&] { return t.client(i).inRoom(); }));
    t.Settle();

    ValueTable wanted{{"GameMode", Value("NORMAL")}};
    ASSERT_TRUE(t.client(3).JoinRandomRoom(wanted));
    ASSERT_TRUE(t.InRoom(3, "Open"));
    EXPECT_EQ(t.client(3).relayAddress(), kRelayB);

    // Nothing of another mode anywhere: the usual failure, from relay B where it went looking.
    ASSERT_TRUE(t.client(3).LeaveRoom());
    ASSERT_TRUE(t.StepUntil([&] { return !t.client(3).inRoom() && t.client(3).connected(); }));
    ASSERT_TRUE(t.client(3).JoinRandomRoom({{"GameMode", Value("FFA")}}));
    EXPECT_TRUE(t.StepUntil([&] { return t.events(3).Has("join random failed 6"); }));
}

TEST(RelayDirectory, WithoutTheDirectoryEachRelayServesItsOwnRooms) {
    TwoRelays t({0, 1, 0});
    ASSERT_TRUE(t.ConnectAll());
    ASSERT_TRUE(t.client(1).CreateRoom("OnB", Options("TDM")));
    ASSERT_TRUE(t.InRoom(1, "OnB"));
    t.Settle();
    ASSERT_EQ(t.ListedNames(2), (std::vector<std::string>{"OnB"}));

    t.store.up = false;
    t.Settle();
    EXPECT_TRUE(t.ListedNames(2).empty());
    EXPECT_EQ(t.client(2).playersOnline(), 2);
    // A name B holds is still made on A: nobody can tell A otherwise.
    ASSERT_TRUE(t.client(0).CreateRoom("OnB", Options("TDM")));
    ASSERT_TRUE(t.InRoom(0, "OnB"));
    EXPECT_TRUE(t.core(0).FindRoom("test-1", "OnB"));
    EXPECT_TRUE(t.relayLog(0).Contains(
        "relay: the directory did not answer; room \"OnB\" is made without it"));
    EXPECT_EQ(t.ListedNames(2), (std::vector<std::string>{"OnB"}));
}

TEST(RelayDirectory, ARelayThatVanishesAfterAMoveGivesTheUsualConnectionLoss) {
    TwoRelays t({1, 0});
    ASSERT_TRUE(t.ConnectAndMake("Duel"));
    ASSERT_TRUE(t.client(1).JoinRoom("Duel"));
    ASSERT_TRUE(t.InRoom(1, "Duel"));

    // Relay B is gone for good: both its players lose the room, and nobody is sent to A.
    t.network(1).SetRefuseConnections(true);
    for (int i = 0; i < 2; ++i)
        t.network(1).CutPeer(LoopbackNetwork::PeerOf(*t.client(i).transport()));
    ASSERT_TRUE(t.StepUntil([&] { return t.events(1).Has("connection fail"); }, 1200));
    EXPECT_TRUE(t.events(1).Has("interrupted"));
    EXPECT_TRUE(t.events(1).Has("left"));
    EXPECT_EQ(t.client(1).state(), ClientState::Disconnected);
    EXPECT_EQ(t.core(0).peerCount(), 0u);
    // The next connection starts again at relay A, where the client began.
    EXPECT_EQ(t.client(1).relayAddress(), "");
    ASSERT_TRUE(t.client(1).Connect("test-1"));
    ASSERT_TRUE(t.StepUntil([&] { return t.client(1).connected(); }));
    EXPECT_EQ(t.core(0).peerCount(), 1u);
}

TEST(RelayDirectory, AMoveToARelayThatCannotBeReachedFailsTheJoin) {
    TwoRelays t({1, 0});
    ASSERT_TRUE(t.ConnectAndMake("Far"));
    // The client knows no way to relay B.
    t.client(1).SetRelayFactory([](const std::string&) { return nullptr; });
    ASSERT_TRUE(t.client(1).JoinRoom("Far"));
    ASSERT_TRUE(t.StepUntil([&] { return t.events(1).Has("join failed 3"); }));
    EXPECT_TRUE(t.client(1).connected());
    EXPECT_FALSE(t.client(1).inRoom());
    EXPECT_EQ(t.client(1).relayAddress(), "");
}

TEST_F(RelayCoreTest, UnnamedRoomsOfRelaysOfOneDirectoryHaveNamesOfTheirOwn) {
    MemoryStore store;
    const std::string addresses[] = {"10.0.0.1:5055", "10.0.0.2:5055",
                                     std::string(200, 'h') + ":5055",
                                     std::string(201, 'h') + ":5055"};
    std::set<std::string> names;
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address.substr(0, 20));
        Reset();
        MemoryDirectory directory(store, address);
        core->SetDirectory(&directory, address);
        Greet(1);
        Message create;
        create.kind = MsgKind::CreateRoom;
        Send(1, create);
        core->Tick();
        std::string name;
        for (const Message& m : out.Take(1))
            if (m.kind == MsgKind::Joined) name = m.text;
        ASSERT_FALSE(name.empty());
        // Short enough for every relay that reads it from the directory.
        EXPECT_LE(name.size(), NetLimits{}.maxRoomNameBytes);
        names.insert(name);
        core->SetDirectory(nullptr, "");
    }
    EXPECT_EQ(names.size(), 4u);
}

}  // namespace
}  // namespace sf::test
