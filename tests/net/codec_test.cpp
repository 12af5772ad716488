// The value codec and message framing: round trips, and rejection of malformed input.
#include <gtest/gtest.h>

#include "platform/net/Protocol.h"
#include "platform/net/ValueCodec.h"

namespace sf {
namespace {

// Checks that encoded values and messages decode to what went in, and that damaged or oversized
// input is refused. The value tests encode through one helper and read back through a ByteReader;
// the message test does the same with EncodeMessage and DecodeMessage. Limits are applied on
// reading: the writer takes none, which lets a test build input that breaks them.
std::vector<uint8_t> Encode(const Value& v) {
    ByteWriter w;
    WriteValue(w, v);
    return w.Take();
}

TEST(ValueCodec, EveryTypeRoundTrips) {
    ValueTable inner{{"a", Value(1)}, {"b", Value("x")}};
    const Value cases[] = {
        Value(),
        Value(true),
        Value(false),
        Value(0),
        Value(-1),
        Value(INT32_MIN),
        Value(INT32_MAX),
        Value(3.25f),
        Value(-0.0f),
        Value(1e300),
        Value(std::string()),
        Value(std::string("Terorist \xc3\xa7")),
        Value(std::vector<int32_t>{}),
        Value(std::vector<int32_t>{5, -7, INT32_MIN}),
        Value(PlayerRef{42}),
        Value(ValueTable{}),
        Value(ValueTable{{"t", Value(inner)}, {"n", Value()}}),
    };
    NetLimits limits;
    for (const Value& v : cases) {
        auto bytes = Encode(v);
        ByteReader r(bytes.data(), bytes.size());
        Value out;
        ASSERT_TRUE(ReadValue(r, out, limits)) << v.ToString() << ": " << r.error();
        // Leftover bytes would mean that writer and reader disagree on a value's length, which
        // would shift whatever follows it in a message.
        EXPECT_TRUE(r.atEnd()) << v.ToString();
        EXPECT_EQ(out, v) << v.ToString();
        // Checked apart from equality, so a value that comes back as a different type fails even
        // if the two compare equal.
        EXPECT_EQ(out.type(), v.type()) << v.ToString();
    }
}

TEST(ValueCodec, EveryTruncationIsRejected) {
    Value v(ValueTable{{"arr", Value(std::vector<int32_t>{1, 300, -5})},
                       {"s", Value("hello")},
                       {"d", Value(2.5)}});
    auto bytes = Encode(v);
    NetLimits limits;
    // Stops one short of the full size, since the whole encoding is valid; n = 0 covers empty
    // input.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ByteReader r(bytes.data(), n);
        Value out;
        EXPECT_FALSE(ReadValue(r, out, limits)) << "prefix of " << n << " bytes";
    }
}

TEST(ValueCodec, LimitsAreEnforced) {
    NetLimits limits;
    // Kept small so that the encoded cases go just one past a limit: 5 characters against 4, 4
    // elements against 3, 3 keys against 2, and three nested tables against 2.
    limits.maxStringBytes = 4;
    limits.maxArrayLength = 3;
    limits.maxTableKeys = 2;
    limits.maxDepth = 2;
    Value deep(ValueTable{{"a", Value(ValueTable{{"b", Value(ValueTable{})}})}});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"long string", Encode(Value("12345"))},
        {"long array", Encode(Value(std::vector<int32_t>{1, 2, 3, 4}))},
        {"many keys", Encode(Value(ValueTable{{"a", 1}, {"b", 2}, {"c", 3}}))},
        {"deep tables", Encode(deep)},
        {"unknown tag", {0x7f}},
        // An array that claims four billion elements in a handful of bytes.
        {"lying count", {7, 0xff, 0xff, 0xff, 0xff, 0x0f}},
        {"varint overflow", {3, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}},
        // The same key twice in one table.
        {"duplicate key", {9, 2, 1, 'k', 3, 2, 1, 'k', 3, 4}},
    };
    for (const auto& c : cases) {
        ByteReader r(c.bytes.data(), c.bytes.size());
        Value out;
        EXPECT_FALSE(ReadValue(r, out, limits)) << c.name;
    }
    // Within the limits the same kinds of value pass.
    auto ok = Encode(
        Value(ValueTable{{"a", Value("1234")}, {"b", Value(std::vector<int32_t>{1, 2, 3})}}));
    ByteReader r(ok.data(), ok.size());
    Value out;
    // The string and the array sit exactly on their limits and the table has two keys, so a limit
    // that refuses its own value fails here.
    EXPECT_TRUE(ReadValue(r, out, limits)) << r.error();
}

TEST(Protocol, MessageRoundTripsAndRejectsJunk) {
    Message m;
    m.kind = MsgKind::Rpc;
    m.sender = 3;
    m.target = 100;
    m.code = static_cast<int32_t>(RpcTarget::AllBuffered);
    m.time = 12.5;
    m.text = "KillPlayer";
    m.values = {Value(7), Value(std::vector<int32_t>{1, 0, 2})};
    auto bytes = EncodeMessage(m);
    NetLimits limits;
    auto back = DecodeMessage(bytes.data(), bytes.size(), limits);
    // ASSERT stops the test here, because the lines below dereference `back`.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, m.kind);
    EXPECT_EQ(back->sender, 3);
    EXPECT_EQ(back->target, 100);
    EXPECT_EQ(back->code, m.code);
    EXPECT_EQ(back->time, 12.5);
    EXPECT_EQ(back->text, "KillPlayer");
    EXPECT_EQ(back->values, m.values);

    std::string error;
    auto extra = bytes;
    extra.push_back(0);
    EXPECT_FALSE(DecodeMessage(extra.data(), extra.size(), limits, &error));
    EXPECT_EQ(error, "trailing bytes");
    const uint8_t unknownKind[] = {200, 0};
    EXPECT_FALSE(DecodeMessage(unknownKind, sizeof unknownKind, limits, &error));
    // One byte under the size of a message that decoded above, so the size alone is reason to
    // refuse it. Lowered last, as the earlier checks share `limits`.
    limits.maxMessageBytes = bytes.size() - 1;
    EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), limits, &error));
    EXPECT_EQ(error, "message too large");
}

}  // namespace
}  // namespace sf
