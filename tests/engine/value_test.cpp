// Dynamic values, property merges, and named methods bound with checked argument types.
#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"

namespace sf::test {
namespace {

// A key that is absent and a key that holds 0 are different answers, which is why Lookup returns
// an optional. A merge touches only the keys it names: Kills goes from 3 to 4, Deaths is added as
// 0, and the empty Value takes Team out.
TEST(ValueTest, MissingIsNotZeroAndMergeReplacesOrDeletes) {
    ValueTable props{{"Kills", 3}, {"Team", 1}};
    EXPECT_FALSE(Lookup(props, "Deaths").has_value());
    MergeInto(props, {{"Kills", 4}, {"Deaths", 0}, {"Team", Value()}});
    EXPECT_EQ(Lookup(props, "Kills")->AsInt(), 4);
    EXPECT_TRUE(Lookup(props, "Deaths").has_value());
    EXPECT_FALSE(Lookup(props, "Team").has_value()) << "a null write removes the key";
}

TEST(ValueTest, TypedReadsFallBackOnOtherTypes) {
    Value f = 240.0f, s = "NORMAL", arr = std::vector<int32_t>{1, 2, 3};
    // Widening works one way only: the int 100 reads as 100.0f, but the float 240 read as an int
    // gives the fallback.
    EXPECT_EQ(f.AsInt(-1), -1);
    EXPECT_FLOAT_EQ(Value(100).AsFloat(), 100.0f);
    EXPECT_EQ(s.AsString(), "NORMAL");
    EXPECT_FALSE(s.AsBool(false));
    EXPECT_EQ(arr.ToString(), "[1, 2, 3]");
    Value nested = ValueTable{{"a", ValueTable{{"b", 1}}}};
    // Equality goes by content through the nested tables, so a copy compares equal.
    Value copy = nested;
    EXPECT_EQ(copy, nested);
    EXPECT_EQ(copy.ToString(), "{a: {b: 1}}");
    // The type is part of equality, so int 1 and float 1 differ although they can read as the same
    // number.
    EXPECT_NE(Value(1), Value(1.0f));
}

// Checks the step from loose values to typed parameters: CallMethod looks up the name bound in
// Awake, matches the values against the method's signature and only then runs it. The victim
// stores what it received, so an untouched field shows that a call was dropped.
class MethodTest : public ::testing::Test, public EngineFixtureBase {
protected:
    struct Victim : Component {
        std::vector<int32_t> lastRecord;
        int lastAttacker = 0;
        int sender = 0;
        std::string chat;
        void Awake() override {
            Method("DamageRemote", &Victim::DamageRemote);
            Method("SendChatRemote", &Victim::SendChatRemote);
        }
        // The trailing CallInfo is filled from the call itself and does not count as an argument,
        // so callers pass two values.
        void DamageRemote(std::vector<int32_t> record, int32_t attacker, const CallInfo& call) {
            lastRecord = std::move(record);
            lastAttacker = attacker;
            sender = call.sender;
        }
        // A method may leave CallInfo out; the four values then match its four parameters.
        void SendChatRemote(std::string who, std::string text, int32_t team, bool teamOnly) {
            chat = who + ":" + text + ":" + std::to_string(team) + (teamOnly ? ":team" : "");
        }
    };
    Victim* victim = nullptr;
    void SetUp() override { victim = ctx->world.CreateNode("v")->AddComponent<Victim>(); }
};

TEST_F(MethodTest, TypedArgumentsAndTheSenderArrive) {
    // The inner braces are the arguments, and the 4 after them is the sender.
    CallInfo call{{std::vector<int32_t>{-30, -35, -1}, 4}, 4, 12.5};
    EXPECT_TRUE(victim->CallMethod("DamageRemote", call));
    EXPECT_EQ(victim->lastRecord, (std::vector<int32_t>{-30, -35, -1}));
    EXPECT_EQ(victim->lastAttacker, 4);
    EXPECT_EQ(victim->sender, 4);
    // The spaces around the name must arrive untrimmed.
    EXPECT_TRUE(victim->CallMethod("SendChatRemote", {{" Bob ", "hi", 2, true}}));
    EXPECT_EQ(victim->chat, " Bob :hi:2:team");
    EXPECT_FALSE(victim->CallMethod("Unknown"));
}

TEST_F(MethodTest, WrongCountOrTypesAreDroppedAndLogged) {
    // Nothing is converted to make a call fit: the text "4" is not parsed, and a lone 7 does not
    // become a list of one.
    const std::vector<std::vector<Value>> bad = {
        {},                                     // too few
        {std::vector<int32_t>{1, 2, 3}, 4, 5},  // too many
        {std::vector<int32_t>{1, 2, 3}, "4"},   // string for int
        {7, 4},                                 // int for int array
    };
    for (const auto& args : bad) {
        ctx->log.Clear();
        // The result says only that the name is bound, so it is true even when the arguments are
        // refused. The 9 is the sender that the log line has to name.
        EXPECT_TRUE(victim->CallMethod("DamageRemote", {args, 9}));
        // The victim is shared by all rows, so the record stays empty only if none of them got
        // through.
        EXPECT_TRUE(victim->lastRecord.empty());
        ASSERT_EQ(ctx->log.lines().size(), 1u);
        EXPECT_NE(ctx->log.lines()[0].text.find("DamageRemote"), std::string::npos);
        EXPECT_NE(ctx->log.lines()[0].text.find("player 9"), std::string::npos);
    }
}

}  // namespace
}  // namespace sf::test
