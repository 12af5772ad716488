// The load test's arithmetic and plumbing: percentiles by nearest rank, the loopback source
// addresses that keep each address under the relay's cap, the JSON strings of relay
// addresses, and the CPU time read from /proc.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "platform/loadtest/LoadRun.h"
#include "platform/loadtest/ProcessCpu.h"
#include "platform/net/NetLimits.h"

namespace sf::load {
namespace {

TEST(LoadFigures, PercentilesTakeTheNearestRank) {
    struct Case {
        std::vector<float> values;
        double q;
        double expected;
    };
    const Case cases[] = {
        {{5}, 0.5, 5},
        {{5}, 0.99, 5},
        {{4, 1, 3, 2}, 0.5, 2},
        {{4, 1, 3, 2}, 0.75, 3},
        {{4, 1, 3, 2}, 0.99, 4},
        {{4, 1, 3, 2}, 0, 1},
        // 100 values 1..100: p99 is the 99th, not the largest.
        {[] {
             std::vector<float> v;
             for (int i = 100; i >= 1; --i)
                 v.push_back(static_cast<float>(i));
             return v;
         }(),
         0.99, 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Percentile(c.values, c.q), c.expected) << c.q;
    EXPECT_TRUE(std::isnan(Percentile({}, 0.5)));
}

TEST(LoadFigures, LoopbackSourcesStayUnderTheRelaysCapPerAddress) {
    std::map<std::string, int> players;
    for (int i = 0; i < 40000; ++i)
        ++players[LoopbackSource(i)];
    for (const auto& [address, count] : players) {
        EXPECT_LE(count, kPlayersPerLoopbackAddress) << address;
        EXPECT_EQ(address.rfind("127.", 0), 0u) << address;
        EXPECT_EQ(address.find(".0", address.size() - 2), std::string::npos) << address;
    }
    EXPECT_LE(static_cast<size_t>(kPlayersPerLoopbackAddress), NetLimits{}.maxPeersPerAddress);
    EXPECT_TRUE(IsLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(IsLoopbackHost("localhost"));
    EXPECT_FALSE(IsLoopbackHost("10.0.0.127"));
}

TEST(LoadFigures, RelayAddressesAreWrittenAsValidJson) {
    for (const std::string text : {"127.0.0.1:5055", "a\"b:1", "back\\slash:2", "tab\there:3"}) {
        auto parsed = nlohmann::json::parse(JsonString(text), nullptr, false);
        ASSERT_TRUE(parsed.is_string()) << JsonString(text);
        EXPECT_EQ(parsed.get<std::string>(), text);
    }
    LoadResult r;
    r.players = 2;
    r.p50Ms = std::nan("");
    r.roomsPerRelay = {{"x\"y:1", 1}, {"127.0.0.1:2", 3}};
    auto json = nlohmann::json::parse(ResultJson(r), nullptr, false);
    ASSERT_TRUE(json.is_object()) << ResultJson(r);
    EXPECT_TRUE(json["p50_ms"].is_null());
    EXPECT_EQ(json["rooms_per_relay"]["x\"y:1"], 1);
    EXPECT_EQ(json["players"], 2);
}

TEST(LoadFigures, CpuTimeOfALiveProcessGrowsAndOfNoProcessIsUnknown) {
    auto before = ProcessCpuSeconds(getpid());
    ASSERT_TRUE(before);
    // Work until the kernel's tick counts it (ticks are a hundredth of a second or less).
    volatile double sink = 0;
    std::optional<double> after;
    for (int round = 0; round < 1000 && !(after && *after > *before); ++round) {
        for (int i = 0; i < 1000000; ++i)
            sink = sink + std::sqrt(static_cast<double>(i));
        after = ProcessCpuSeconds(getpid());
    }
    ASSERT_TRUE(after);
    EXPECT_GT(*after, *before);
    EXPECT_FALSE(ProcessCpuSeconds(0));
    EXPECT_FALSE(ProcessCpuSeconds(-5));
    EXPECT_FALSE(ProcessCpuSeconds(0x7ffffff0));
}

}  // namespace
}  // namespace sf::load
