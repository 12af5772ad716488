// Number formatting in the patterns the game's texts use.
#include <gtest/gtest.h>

#include "platform/engine/Format.h"

namespace sf {
namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, MatchesTheGameTexts) {
    EXPECT_EQ(FormatFixed(GetParam().value, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    ::testing::Values(FixedCase{100.0, 2, "100.00"},  // "F2" currency
                      FixedCase{1234.5678, 2, "1234.57"},
                      FixedCase{0.125, 2, "0.13"},  // exact midpoint: away from zero
                      FixedCase{-0.125, 2, "-0.13"}, FixedCase{2.5, 0, "3"},  // "F0"
                      FixedCase{-2.5, 0, "-3"}, FixedCase{0.4, 0, "0"},
                      FixedCase{9.995, 2, "9.99"},     // 9.995 is 9.99499.. in binary
                      FixedCase{99.999, 2, "100.00"},  // carries into a new digit
                      FixedCase{-0.001, 2, "0.00"},    // no negative zero on screen
                      FixedCase{static_cast<float>(0.1f), 2, "0.10"},
                      FixedCase{1e6, 1, "1000000.0"}));

TEST(FormatTest, PaddedWholeNumbers) {
    EXPECT_EQ(FormatPadded(5, 2), "05");  // "{0:00}" of a clock's seconds
    EXPECT_EQ(FormatPadded(0, 2), "00");
    EXPECT_EQ(FormatPadded(12, 2), "12");
    EXPECT_EQ(FormatPadded(123, 2), "123");
    EXPECT_EQ(FormatPadded(4.5, 2), "05");  // the pattern rounds halves away from zero
    EXPECT_EQ(FormatPadded(-3, 2), "-03");
}

TEST(FormatTest, ShortestFloatText) {
    EXPECT_EQ(FormatFloat(10.5f), "10.5");
    EXPECT_EQ(FormatFloat(3.0f), "3");
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(-1.25f), "-1.25");
}

TEST(FormatTest, RoundingModes) {
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
    EXPECT_EQ(RoundHalfAway(2.5), 3.0);
    EXPECT_EQ(RoundHalfAway(-2.5), -3.0);
}

}  // namespace
}  // namespace sf
