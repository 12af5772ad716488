// The relay core on its own, fed raw bytes: hostile and malformed input, and sender stamping.
#include <gtest/gtest.h>

#include "tests/net/RelayCoreKit.h"

namespace sf::test {
namespace {

TEST_F(RelayCoreTest, StampsTheTrueSenderOverAForgedOne) {
    FillRoom();
    Message m = Call(100, "DamageRemote");
    m.sender = 1;  // player 2 pretends to be player 1
    Send(2, m);
    auto got = out.Take(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sender, 2);
    EXPECT_TRUE(out.Take(2).empty()) << "others does not include the sender";
}

TEST_F(RelayCoreTest, BadInputDisconnectsOnlyItsSender) {
    Message stream;
    stream.kind = MsgKind::Stream;
    stream.target = 1 * kIdBlockSize + 1;  // player 1's block, sent by player 2
    stream.values = {Value(1.0f)};
    Message create;
    create.kind = MsgKind::Create;
    create.target = 3 * kIdBlockSize + 1;  // player 3's block, sent by player 2
    create.text = "Ball";
    create.values = std::vector<Value>(7, Value(0.0f));
    Message badTarget = Call(100, "Hit");
    badTarget.code = 9;
    Message negativeId = Call(-5, "Hit");
    Message relayOnly;
    relayOnly.kind = MsgKind::Joined;
    Message secondHello;
    secondHello.kind = MsgKind::Hello;
    secondHello.text = "v1";
    std::string huge(NetLimits{}.maxMessageBytes + 1, 'x');
    auto valid = EncodeMessage(Call(100, "Hit"));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<uint8_t>(valid.begin(), valid.end() - 1)},
        {"unknown kind", {250, 0}},
        {"oversized", std::vector<uint8_t>(huge.begin(), huge.end())},
        {"relay-only kind", EncodeMessage(relayOnly)},
        {"second hello", EncodeMessage(secondHello)},
        {"unknown target set", EncodeMessage(badTarget)},
        {"negative object id", EncodeMessage(negativeId)},
        {"stream for another's object", EncodeMessage(stream)},
        {"creation in another's id block", EncodeMessage(create)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        FillRoom();
        core->OnReceive(2, c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(Kicked(2));
        EXPECT_FALSE(Kicked(1) || Kicked(3));
        // The bystanders carry on: player 1's call still reaches player 3, and they were told
        // that player 2 left.
        out.Take(3);
        Send(1, Call(100, "Hit"));
        auto got = out.Take(3);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].sender, 1);
        const RelayRoom* room = core->FindRoom("v1", "r");
        ASSERT_TRUE(room);
        EXPECT_EQ(room->players.size(), 2u);
    }
}

TEST_F(RelayCoreTest, NothingBeforeHelloAndNoHandOverByNonMaster) {
    core->OnConnect(9);
    Send(9, Call(100, "Hit"));
    EXPECT_TRUE(Kicked(9));

    FillRoom();
    Message take;
    take.kind = MsgKind::SetMaster;
    take.target = 2;
    Send(2, take);  // player 2 is not the master
    EXPECT_EQ(core->FindRoom("v1", "r")->master, 1);
    EXPECT_TRUE(out.Take(1).empty());
    Send(1, take);
    EXPECT_EQ(core->FindRoom("v1", "r")->master, 2);
}

TEST_F(RelayCoreTest, OversizedPropertyTableIsRefusedAndOldStateKept) {
    FillRoom();
    Message m;
    m.kind = MsgKind::SetProperties;
    m.table["Team"] = Value(1);
    Send(1, m);
    // Many big strings: each write fits a message, together they pass the table cap.
    for (int i = 0; i < 8; ++i) {
        Message big;
        big.kind = MsgKind::SetProperties;
        big.table["k" + std::to_string(i)] = Value(std::string(1500, 'x'));
        Send(1, big);
    }
    const ValueTable& props = core->FindRoom("v1", "r")->properties;
    EXPECT_EQ(Lookup(props, "Team"), Value(1));
    EXPECT_LT(props.size(), 9u);
    EXPECT_FALSE(Kicked(1));
}

}  // namespace
}  // namespace sf::test
