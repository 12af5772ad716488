// The log's ring of captured lines and the rate-limited lines for peer input.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/LogThrottle.h"

namespace sf::test {
namespace {

TEST(LogTest, AFullRingDropsItsOldestLinesAndKeepsOrder) {
    LogLines lines(3);
    for (int i = 1; i <= 5; ++i)
        lines.Push({LogLevel::Info, std::to_string(i)});
    ASSERT_EQ(lines.size(), 3u);
    std::string seen;
    for (const LogLine& l : lines)
        seen += l.text;
    EXPECT_EQ(seen, "345");
    EXPECT_EQ(lines.front().text, "3");
    EXPECT_EQ(lines.back().text, "5");
    lines.Clear();
    EXPECT_TRUE(lines.empty());
    lines.Push({LogLevel::Error, "6"});
    EXPECT_EQ(lines[0].text, "6");
}

TEST(LogTest, CapturedLinesStopAtTheCapWithTheNewestKept) {
    Log log;
    log.SetEcho(false);
    for (size_t i = 0; i < Log::kMaxCapturedLines + 10; ++i)
        log.Info(std::to_string(i));
    EXPECT_EQ(log.lines().size(), Log::kMaxCapturedLines);
    EXPECT_EQ(log.lines().front().text, "10");
    EXPECT_EQ(log.lines().back().text, std::to_string(Log::kMaxCapturedLines + 9));
    EXPECT_TRUE(log.Contains("10"));
    EXPECT_FALSE(log.Contains("9"));
}

TEST(LogTest, ThrottleWritesOneLinePerKindPerIntervalWithTheCountHeldBack) {
    Log log;
    log.SetEcho(false);
    double now = 0;
    LogThrottle throttle(log, [&] { return now; });
    // A flood of two kinds inside one second: one line each.
    for (int i = 0; i < 1000; ++i) {
        throttle.Warning("unknown object", "call for unknown object " + std::to_string(i));
        throttle.Warning("unknown method", "no method " + std::to_string(i));
        now += 0.0005;
    }
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "call for unknown object 0");
    EXPECT_EQ(log.lines()[1].text, "no method 0");
    EXPECT_EQ(throttle.heldBack(), 1998u);
    // The next line of a kind after the interval carries its count.
    now = 1.2;
    throttle.Warning("unknown object", "call for unknown object x");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[2].text, "call for unknown object x (999 more like it held back)");
    // A kind that went quiet reports its count from Tick, once.
    throttle.Tick();
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[3].text, "unknown method: 999 more lines held back");
    EXPECT_EQ(log.lines()[3].level, LogLevel::Warning);
    now = 5;
    throttle.Tick();
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(throttle.heldBack(), 0u);
}

}  // namespace
}  // namespace sf::test
