// The relay core on its own, fed raw bytes: hostile and malformed input, sender stamping, and
// team calls delivered by the relay's own copy of each player's "Team".
#include <gtest/gtest.h>

#include <optional>
#include <vector>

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
    Message nextTarget = Call(100, "Hit");
    nextTarget.code = static_cast<int32_t>(kLastRpcTarget) + 1;
    Message negativeTarget = Call(100, "Hit");
    negativeTarget.code = -1;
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
        {"target set just past the known ones", EncodeMessage(nextTarget)},
        {"negative target set", EncodeMessage(negativeTarget)},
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

class TeamCall : public RelayCoreTest {
protected:
    void SetTeam(int32_t number, std::optional<Value> team) {
        Message m;
        m.kind = MsgKind::SetProperties;
        m.target = number;
        m.table[kTeamPropertyKey] = team ? *team : Value();  // null removes the key
        Send(number, m);
        for (PeerId p = 1; p <= 3; ++p)
            out.Take(p);
    }
    // Which of the three peers got player 2's team call (the sender is never sent its own).
    std::vector<PeerId> Receivers() {
        Send(2, Call(100, "SendChatRemote", RpcTarget::Team));
        std::vector<PeerId> got;
        for (PeerId p = 1; p <= 3; ++p)
            for (const Message& m : out.Take(p)) {
                EXPECT_EQ(m.kind, MsgKind::Rpc);
                EXPECT_EQ(m.sender, 2);
                EXPECT_EQ(m.code, static_cast<int32_t>(RpcTarget::Team));
                got.push_back(p);
            }
        return got;
    }
};

TEST_F(TeamCall, ReachesOnlyThePlayersOfTheSendersTeam) {
    using Team = std::optional<Value>;
    const Team none;
    struct Case {
        const char* name;
        Team teams[3];  // players 1, 2 (the sender) and 3
        std::vector<PeerId> receivers;
    } cases[] = {
        {"all in one team", {Value(1), Value(1), Value(1)}, {1, 3}},
        {"one mate", {Value(2), Value(2), Value(1)}, {1}},
        {"alone in the team", {Value(1), Value(2), Value(1)}, {}},
        {"spectators among themselves", {Value(0), Value(0), Value(1)}, {1}},
        {"a mate without a team", {none, Value(1), Value(1)}, {3}},
        {"a sender without a team", {none, none, Value(1)}, {}},
        {"a team that is not a number", {Value("1"), Value(1), Value(1.0f)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        FillRoom();
        for (int32_t n = 1; n <= 3; ++n)
            SetTeam(n, c.teams[n - 1]);
        EXPECT_EQ(Receivers(), c.receivers);
        EXPECT_FALSE(Kicked(2));
    }
}

TEST_F(TeamCall, FollowsTheLatestTeamWriteAndNotWhatTheCallClaims) {
    FillRoom();
    SetTeam(1, Value(1));
    SetTeam(2, Value(1));
    SetTeam(3, Value(2));
    EXPECT_EQ(Receivers(), std::vector<PeerId>{1});
    // A call that names team 2 in its arguments still goes to the sender's real team.
    Message claim = Call(100, "SendChatRemote", RpcTarget::Team);
    claim.values = {Value(" p2 "), Value("hi"), Value(2), Value(true)};
    Send(2, claim);
    EXPECT_EQ(out.Take(1).size(), 1u);
    EXPECT_TRUE(out.Take(3).empty());
    // Player 3 moves over; the relay reads the write that came before the call.
    SetTeam(3, Value(1));
    EXPECT_EQ(Receivers(), (std::vector<PeerId>{1, 3}));
    // The sender switches team: its next team call follows it.
    SetTeam(2, Value(2));
    EXPECT_TRUE(Receivers().empty());
}

}  // namespace
}  // namespace sf::test
