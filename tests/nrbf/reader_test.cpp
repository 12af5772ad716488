// The stream reader on hostile input: every malformed or unbounded stream is refused with a
// message, never read past its end, and nothing it built is leaked (the sanitizer build checks).
#include <gtest/gtest.h>

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "tests/nrbf/StreamBytes.h"

namespace sf::test {
namespace {

// A class "C" (no library) with one member "m" written as a record of its own.
StreamBytes& OneMemberClass(StreamBytes& b, int32_t id) {
    // Kind 2 carries no member types, so the member's value must follow as a full record. The
    // builder is left open at that point: the caller appends the value next, as Valid() does with
    // string(2, "text").
    return b.u8(2).i32(id).str("C").i32(1).str("m");
}

// Root object 1 with string record 2 as its member, then the end record. It serves both as the
// accepted stream and as the source of the truncated ones.
std::string Valid() {
    StreamBytes b;
    b.header(1);
    OneMemberClass(b, 1).string(2, "text");
    return b.end().bytes;
}

TEST(NrbfReaderTest, ReadsAMinimalStream) {
    nrbf::ReadResult r = nrbf::Read(Valid());
    ASSERT_TRUE(r.ok) << r.error;
    const nrbf::Object* o = nrbf::AsObject(r.root);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->className(), "C");
    ASSERT_NE(o->Find("m"), nullptr);
    EXPECT_EQ(*nrbf::As<std::string>(*o->Find("m")), "text");
}

TEST(NrbfReaderTest, EveryTruncationIsRefused) {
    std::string full = Valid();
    // The loop stops one short of the full length because the whole stream is valid. Length 0
    // covers empty input, and the longest prefix lacks just the end record, which must be enough
    // for a refusal.
    for (size_t n = 0; n < full.size(); ++n) {
        nrbf::ReadResult r = nrbf::Read(std::string_view(full).substr(0, n));
        EXPECT_FALSE(r.ok) << "prefix of " << n << " bytes";
        EXPECT_FALSE(r.error.empty());
    }
}

// The name becomes the test's suffix, so it must stay a plain identifier. The message is a
// fragment looked for inside the reader's error, so rewording an error there can break a case
// here.
struct Bad {
    const char* name;
    std::function<void(StreamBytes&)> body;  // after the header (root id 1)
    const char* message;
};

class NrbfRejectTest : public ::testing::TestWithParam<Bad> {};

TEST_P(NrbfRejectTest, IsRefusedWithAMessage) {
    StreamBytes b;
    b.header(1);
    GetParam().body(b);
    nrbf::ReadResult r = nrbf::Read(b.bytes);
    // Without a refusal there is no message worth comparing, so the test stops here on success.
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, NrbfRejectTest,
    ::testing::Values(
        Bad{"RemotingCall", [](StreamBytes& b) { b.u8(21).end(); }, "not allowed"},
        Bad{"UnknownRecordInMembers", [](StreamBytes& b) { OneMemberClass(b, 1).u8(19).end(); },
            "unexpected record"},
        Bad{"DuplicateObjectId",
            [](StreamBytes& b) { OneMemberClass(b, 1).string(1, "again").end(); }, "defined twice"},
        Bad{"SelfReference", [](StreamBytes& b) { OneMemberClass(b, 1).ref(1).end(); }, "cycle"},
        Bad{"CycleThroughTwoObjects",
            [](StreamBytes& b) {
                // When object 1 is read, object 2 is still undefined, so the loop exists only once
                // the second record has been read.
                OneMemberClass(b, 1).ref(2);
                OneMemberClass(b, 2).ref(1).end();
            },
            "cycle"},
        Bad{"CycleAwayFromTheRoot",
            [](StreamBytes& b) {
                // The root is complete with a null member and reaches neither object 2 nor object
                // 3, which refer to each other. Object 3 borrows the metadata of object 2. The
                // check must therefore cover more than the root's own graph.
                OneMemberClass(b, 1).u8(10);
                OneMemberClass(b, 2).ref(3);
                b.u8(1).i32(3).i32(2).ref(2).end();
            },
            "cycle"},
        Bad{"DanglingReference", [](StreamBytes& b) { OneMemberClass(b, 1).ref(99).end(); },
            "not defined"},
        Bad{"MissingRoot", [](StreamBytes& b) { OneMemberClass(b, 7).u8(10).end(); }, "root"},
        Bad{"NullRunAsMember", [](StreamBytes& b) { OneMemberClass(b, 1).u8(13).u8(2).end(); },
            "outside an array"},
        Bad{"NullRunPastArrayEnd",
            [](StreamBytes& b) { b.u8(16).i32(1).i32(3).u8(13).u8(4).end(); }, "longer than"},
        Bad{"NegativeArrayLength", [](StreamBytes& b) { b.u8(16).i32(1).i32(-1).end(); },
            "array length"},
        Bad{"HugeArray",
            [](StreamBytes& b) { b.u8(16).i32(1).i32(0x7FFFFFF0).u8(14).i32(0x7FFFFFF0).end(); },
            "too many array items"},
        Bad{"PrimitiveArrayLongerThanData",
            [](StreamBytes& b) { b.u8(15).i32(1).i32(100000).u8(8).i32(1).end(); }, "end of data"},
        Bad{"OverlongString",
            [](StreamBytes& b) {
                // The four length bytes give 28 one-bits, a claimed 268,435,455 bytes, and the
                // stream stops right after them.
                OneMemberClass(b, 1).u8(6).i32(2).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F);
            },
            "string of"},
        Bad{"ClassWithIdBeforeItsMetadata", [](StreamBytes& b) { b.u8(1).i32(1).i32(5).end(); },
            "metadata"},
        Bad{"UnknownLibrary", [](StreamBytes& b) { b.u8(3).i32(1).str("C").i32(0).i32(42).end(); },
            "library"},
        Bad{"NoEndRecord", [](StreamBytes& b) { OneMemberClass(b, 1).u8(10); }, "end record"},
        Bad{"DeepNesting",
            [](StreamBytes& b) {
                // Each class leaves its member open, so the next class record becomes that
                // member's value: 200 levels nested in the bytes themselves. The null below fills
                // the innermost member.
                for (int i = 0; i < 200; ++i)
                    OneMemberClass(b, i + 1);
                b.u8(10).end();
            },
            "too deeply"},
        Bad{"LongReferenceChain",
            [](StreamBytes& b) {
                // The same kind of depth without nested bytes: every object is a top-level record
                // that refers to the next one, and object 201 ends the chain with a null.
                for (int i = 1; i <= 200; ++i)
                    OneMemberClass(b, i).ref(i + 1);
                OneMemberClass(b, 201).u8(10).end();
            },
            "too deeply"},
        Bad{"MultiDimensionalArray",
            [](StreamBytes& b) { b.u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(2).end(); },
            "single-dimension"},
        Bad{"BadBoolean", [](StreamBytes& b) { OneMemberClass(b, 1).u8(8).u8(1).u8(7).end(); },
            "boolean"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NrbfReaderTest, SharedStringsCountAgainstTheStringBudget) {
    // 1000 references to one 1 KiB string would hand out 1 MB of text.
    StreamBytes b;
    // The string record itself is the first of the 1000 array items, so the loop starts at 1 and
    // adds 999 references.
    b.header(1).u8(17).i32(1).i32(1000).string(2, std::string(1024, 'x'));
    for (int i = 1; i < 1000; ++i)
        b.ref(2);
    b.end();
    nrbf::ReaderLimits limits;
    // The text is stored once as 1,024 bytes but handed out as 1000 x 1,024 = 1,024,000. A limit
    // of 524,288 refuses it only if references are counted, and 2,097,152 lets it through.
    limits.maxTotalStringBytes = 512u << 10;
    EXPECT_FALSE(nrbf::Read(b.bytes, limits).ok);
    limits.maxTotalStringBytes = 2u << 20;
    EXPECT_TRUE(nrbf::Read(b.bytes, limits).ok);
}

TEST(NrbfReaderTest, WriterAndReaderAgreeOnAnArbitraryGraph) {
    // This leaf is placed three times: as members a and b and as the first array item.
    auto shared = std::make_shared<nrbf::Object>(
        "Leaf", "L", std::vector<nrbf::Member>{{"d", 2.25}, {"l", int64_t{-5}}});
    auto array = std::make_shared<nrbf::Array>();
    array->element.kind = nrbf::ElementType::Kind::Object;
    // Slots 1 to 298 stay null, a run longer than a one-byte count can hold.
    array->items.assign(300, nrbf::Null{});
    array->items[0] = shared;
    array->items[299] = std::string("last");
    nrbf::Object root("Root", "L",
                      {{"a", shared}, {"b", shared}, {"items", array}, {"none", nrbf::Null{}}});
    std::string bytes, error;
    ASSERT_TRUE(nrbf::Write(root, bytes, &error)) << error;
    nrbf::ReadResult r = nrbf::Read(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const nrbf::Object* o = nrbf::AsObject(r.root);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(std::get<nrbf::ObjectPtr>(*o->Find("a")), std::get<nrbf::ObjectPtr>(*o->Find("b")))
        << "one object referenced twice stays one object";
    const nrbf::Array* items = nrbf::AsArray(*o->Find("items"));
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->items.size(), 300u);
    EXPECT_EQ(*nrbf::As<std::string>(items->items[299]), "last");
    // Slot 150 lies in the middle of the null run, so a miscounted run would show here or at slot
    // 299.
    EXPECT_TRUE(std::holds_alternative<nrbf::Null>(items->items[150]));
    EXPECT_EQ(*nrbf::As<double>(*nrbf::AsObject(items->items[0])->Find("d")), 2.25);
    EXPECT_EQ(*nrbf::As<int64_t>(*nrbf::AsObject(items->items[0])->Find("l")), -5);
}

}  // namespace
}  // namespace sf::test
