// The relay core's limits on hostile peers: input rates, the hello deadline, slow readers,
// buffered events per room and per sender, and bounded room-list replies. The clock is the
// test's own; honest traffic must never touch a limit.
#include <gtest/gtest.h>

#include "tests/net/RelayCoreKit.h"

namespace sf::test {
namespace {

size_t Count(const std::vector<Message>& messages, MsgKind kind) {
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(),
                                             [&](const Message& m) { return m.kind == kind; }));
}

TEST_F(RelayCoreTest, AFloodingPeerIsKickedSoonAndTheOthersSeeLittleOfIt) {
    struct Case {
        const char* name;
        size_t argumentBytes;
        double perSecond;
    } cases[] = {
        {"many small junk calls", 0, 50000},
        {"fewer large calls", 64 * 1024, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        log.Clear();
        FillRoom();
        Message junk = Call(424242, "NoSuchMethod");
        if (c.argumentBytes)
            junk.values = {Value(std::string(c.argumentBytes / 2, 'x')),
                           Value(std::string(c.argumentBytes / 2, 'y'))};
        // Ten seconds of it, unless it is kicked first.
        int sent = 0;
        for (; sent < static_cast<int>(c.perSecond * 10) && !Kicked(2); ++sent) {
            Send(2, junk);
            clock += 1.0 / c.perSecond;
        }
        EXPECT_TRUE(Kicked(2));
        EXPECT_LT(clock - 100, 3.0) << "kicked within seconds";
        // What got through is the burst the limits allow and their rate, not the flood.
        NetLimits limits;
        double seconds = clock - 100;
        size_t passed = Count(out.Take(3), MsgKind::Rpc);
        EXPECT_LE(passed, static_cast<size_t>(limits.maxMessagesPerSecond * (2 + seconds)));
        EXPECT_LE(passed * c.argumentBytes,
                  static_cast<size_t>(limits.maxBytesPerSecond * (2 + seconds)));
        // A few lines, not one per message.
        EXPECT_LE(Warnings(), 3u);
        EXPECT_TRUE(core->FindRoom("v1", "r"));
        EXPECT_FALSE(Kicked(1) || Kicked(3));
    }
}

TEST_F(RelayCoreTest, HonestTrafficNeverTouchesTheRateLimits) {
    FillRoom();
    // A master with six bots for a minute: seven streams at 20 Hz, ten shots a second, a
    // property write a second, pings.
    Message stream;
    stream.kind = MsgKind::Stream;
    stream.values = {Value(1.0f), Value(2.0f), Value(3.0f),  Value(4.0f), Value(5.0f),
                     Value(6.0f), Value(7),    Value(false), Value(0)};
    for (int o = 1; o <= 7; ++o) {
        Message create;
        create.kind = MsgKind::Create;
        create.target = 1 * kIdBlockSize + o;
        create.text = "Bot";
        create.values = std::vector<Value>(7, Value(0.0f));
        Send(1, create);
    }
    Message props;
    props.kind = MsgKind::SetProperties;
    props.target = 1;
    props.table["Ping"] = Value(45);
    for (int tick = 0; tick < 60 * 20; ++tick) {
        for (int o = 1; o <= 7; ++o) {
            stream.target = 1 * kIdBlockSize + o;
            Send(1, stream);
        }
        if (tick % 2 == 0) Send(1, Call(1 * kIdBlockSize + 1, "FireRemoteRPC"));
        if (tick % 20 == 0) Send(1, props);
        clock += 0.05;
        core->Tick();
    }
    EXPECT_FALSE(Kicked(1));
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(RelayCoreTest, ASilentPeerIsDroppedAtTheHelloDeadline) {
    core->OnConnect(7);
    Greet(8);
    clock += 4.9;
    core->Tick();
    EXPECT_FALSE(Kicked(7));
    clock += 0.2;
    core->Tick();
    EXPECT_TRUE(Kicked(7));
    EXPECT_FALSE(Kicked(8)) << "a greeted peer has no deadline";
    EXPECT_EQ(core->peerCount(), 1u);
}

TEST_F(RelayCoreTest, ASlowReaderIsDroppedAndItsRoomGoesOn) {
    FillRoom();
    NetLimits limits;
    out.queued[3] = limits.maxQueuedBytesPerPeer;
    clock += 1;
    core->Tick();
    EXPECT_FALSE(Kicked(3)) << "at the cap is still fine";
    out.queued[3] = limits.maxQueuedBytesPerPeer + 1;
    clock += 1;
    core->Tick();
    EXPECT_EQ(out.droppedNow, std::vector<PeerId>{3}) << "dropped without waiting for its queue";
    EXPECT_EQ(core->FindRoom("v1", "r")->players.size(), 2u);
    EXPECT_FALSE(Kicked(1) || Kicked(2));
}

TEST_F(RelayCoreTest, BufferedEventsPastACapAreRefusedAndTheSenderTold) {
    struct Case {
        const char* name;
        NetLimits limits;
        size_t argumentBytes;
        size_t kept;  // buffered events the room keeps of the sender
    };
    auto with = [](auto set) {
        NetLimits l;
        set(l);
        return l;
    };
    const Case cases[] = {
        {"events per room", with([](NetLimits& l) { l.maxBufferedPerRoom = 5; }), 0, 5},
        {"bytes per room", with([](NetLimits& l) { l.maxBufferedBytesPerRoom = 4096; }), 1000, 4},
        {"events per sender", with([](NetLimits& l) { l.maxBufferedPerSender = 3; }), 0, 3},
        {"bytes per sender", with([](NetLimits& l) { l.maxBufferedBytesPerSender = 2048; }), 1000,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.limits);
        log.Clear();
        FillRoom();
        Message call = Call(100, "setTarget", RpcTarget::AllBuffered);
        call.values = {Value(std::string(c.argumentBytes, 'x'))};
        for (size_t i = 0; i < c.kept + 2; ++i)
            Send(2, call);
        EXPECT_EQ(Count(out.Take(3), MsgKind::Rpc), c.kept) << "a refused call reaches nobody";
        auto told = out.Take(2);
        ASSERT_EQ(Count(told, MsgKind::Refused), 2u);
        EXPECT_EQ(told.back().text, "setTarget");
        EXPECT_EQ(told.back().code, static_cast<int32_t>(RefusedEvent::BufferedCall));
        EXPECT_EQ(told.back().values.size(), 1u);
        EXPECT_EQ(Warnings(), 2u);

        // A creation past the cap is refused too: the object does not exist for anybody.
        Message create;
        create.kind = MsgKind::Create;
        create.target = 2 * kIdBlockSize + 1;
        create.text = "Player";
        create.values = std::vector<Value>(7, Value(0.0f));
        Send(2, create);
        EXPECT_EQ(Count(out.Take(3), MsgKind::Create), 0u);
        told = out.Take(2);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, MsgKind::Refused);
        EXPECT_EQ(told[0].code, static_cast<int32_t>(RefusedEvent::Creation));
        EXPECT_EQ(told[0].target, create.target);
        EXPECT_FALSE(core->FindRoom("v1", "r")->objects.count(create.target));

        // A joiner gets exactly what was kept; when the sender leaves, its share is freed
        // and the others may buffer again.
        Greet(4);
        Message join;
        join.kind = MsgKind::JoinRoom;
        join.text = "r";
        Send(4, join);
        EXPECT_EQ(Count(out.Take(4), MsgKind::Rpc), c.kept);
        core->OnDisconnect(2);
        const RelayRoom* room = core->FindRoom("v1", "r");
        EXPECT_TRUE(room->buffered.empty());
        EXPECT_EQ(room->bufferedBytes, 0u);
        Send(1, call);
        EXPECT_EQ(Count(out.Take(1), MsgKind::Refused), 0u);
        EXPECT_FALSE(Kicked(2)) << "refusing is not kicking";
    }
}

TEST_F(RelayCoreTest, RoomListRepliesAreBoundedPagedAndRateLimited) {
    NetLimits limits;
    // 600 rooms with long names and lobby properties: far more than one reply may hold.
    for (PeerId p = 1; p <= 600; ++p) {
        Greet(p);
        Message create;
        create.kind = MsgKind::CreateRoom;
        create.text = std::string(100, 'a') + std::to_string(p);
        create.table2["MapName"] = Value(std::string(200, 'm'));
        create.table[room_option::kLobbyKeys] = Value(ValueTable{{"MapName", Value(0)}});
        Send(p, create);
        out.Take(p);
        clock += 0.01;
    }
    clock += 10;
    Greet(1000);
    auto first = out.Take(1000);
    ASSERT_EQ(Count(first, MsgKind::RoomList), 1u);
    const Message& page = first.back();
    EXPECT_LE(EncodeMessage(page).size(), limits.maxRoomListBytes);
    EXPECT_GT(page.values.size(), 10u);
    EXPECT_EQ(Lookup(page.table, "total"), Value(600));
    // The next page starts where this one ended.
    Message next;
    next.kind = MsgKind::ListRooms;
    next.code = static_cast<int32_t>(page.values.size());
    Send(1000, next);
    auto second = out.Take(1000);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Lookup(second[0].table, "first"), Value(next.code));
    EXPECT_NE(second[0].values[0], page.values[0]);

    // A thousand requests in a second earn about the budget, not a thousand replies.
    out.sentBytes[1000] = 0;
    Message ask;
    ask.kind = MsgKind::ListRooms;
    for (int i = 0; i < 1000; ++i) {
        Send(1000, ask);
        clock += 0.001;
        core->Tick();
    }
    EXPECT_LE(out.sentBytes[1000],
              static_cast<size_t>(limits.roomListBytesPerSecond) + 3 * limits.maxRoomListBytes);
    // The last request is still answered once the budget allows.
    out.Take(1000);
    clock += 2;
    core->Tick();
    EXPECT_EQ(Count(out.Take(1000), MsgKind::RoomList), 1u);
    EXPECT_FALSE(Kicked(1000));
}

}  // namespace
}  // namespace sf::test
