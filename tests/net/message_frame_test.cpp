// Length-prefixed frames: messages of every length class come back whole and in order, and a
// malformed frame is refused whole without touching what was split before.
#include <gtest/gtest.h>

#include "platform/net/MessageFrame.h"

namespace sf::test {
namespace {

std::vector<uint8_t> Filled(size_t size, uint8_t seed) {
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

TEST(MessageFrame, MessagesOfEveryLengthClassComeBackInOrder) {
    // One, two and three length bytes, on both sides of each boundary.
    const std::vector<size_t> sizes = {1, 2, 127, 128, 300, 16383, 16384, 70000, 1};
    std::vector<std::vector<uint8_t>> messages;
    std::vector<uint8_t> frame;
    size_t expectedSize = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        messages.push_back(Filled(sizes[i], static_cast<uint8_t>(i)));
        AppendFramed(frame, messages.back().data(), messages.back().size());
        expectedSize += FramedSize(sizes[i]);
        EXPECT_EQ(frame.size(), expectedSize) << "after a message of " << sizes[i] << " bytes";
    }
    EXPECT_EQ(FramedSize(127), 128u);
    EXPECT_EQ(FramedSize(128), 130u);
    std::vector<std::vector<uint8_t>> out;
    ASSERT_TRUE(SplitFrame(frame.data(), frame.size(), 70000, out));
    EXPECT_EQ(out, messages);
}

TEST(MessageFrame, MalformedFramesAreRefusedWhole) {
    std::vector<uint8_t> good = {3, 'a', 'b', 'c'};
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
    };
    const std::vector<Case> cases = {
        {"empty frame", {}},
        {"empty message", {0}},
        {"good message, then an empty one", {3, 'a', 'b', 'c', 0}},
        {"length beyond the frame", {5, 'a', 'b'}},
        {"good message, then a truncated one", {3, 'a', 'b', 'c', 2, 'x'}},
        {"length cut off mid-varint", {0x80}},
        {"length over the cap", {0x81, 0x01}},  // 129 bytes, cap is 128
        {"six length bytes", {0x81, 0x80, 0x80, 0x80, 0x80, 0x00, 'x'}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<uint8_t>> out;
        ASSERT_TRUE(SplitFrame(good.data(), good.size(), 128, out));
        EXPECT_FALSE(SplitFrame(c.frame.data(), c.frame.size(), 128, out)) << c.name;
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0], (std::vector<uint8_t>{'a', 'b', 'c'})) << c.name;
    }
}

}  // namespace
}  // namespace sf::test
