// sitefall-loadtest as a process against sitefall-relay processes on 127.0.0.1: a few rooms
// for a few seconds, its last line parsed as JSON and checked (everybody in, nothing lost,
// round trips measured), the same with the rooms spread over two relays of one Redis
// directory, and its answers to bad flags and to a relay that is not there.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RedisProcess.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {
namespace {

// Generous: a loaded machine with sanitizers runs the few seconds of load much slower.
constexpr double kProcessSeconds = 90;

class LoadTestProcess : public ::testing::Test {
protected:
    // Runs the load test; its exit code, with `result` the parsed last line.
    int Run(const std::vector<std::string>& args, nlohmann::json& result) {
        GameProcess load;
        EXPECT_TRUE(load.Start(SITEFALL_LOADTEST_PATH, args, {}, folder.path(),
                               "load" + std::to_string(++runs)));
        int code = load.Wait(kProcessSeconds);
        output = load.Stdout();
        errors = load.Stderr();
        std::string last = load.SummaryLine();
        result = nlohmann::json::parse(last, nullptr, false);
        return code;
    }
    static std::string Local(const RelayProcess& relay) {
        return "127.0.0.1:" + std::to_string(relay.port());
    }
    // Every figure a run that went well must show.
    void ExpectHealthy(const nlohmann::json& r, int rooms, int perRoom) {
        ASSERT_TRUE(r.is_object()) << output << errors;
        EXPECT_EQ(r["players"], rooms * perRoom);
        EXPECT_EQ(r["rooms"], rooms);
        EXPECT_EQ(r["joined"], rooms * perRoom) << output;
        EXPECT_EQ(r["dropped"], 0) << output;
        EXPECT_EQ(r["lost_connections"], 0);
        EXPECT_GT(r["streams_expected"].get<double>(), 0);
        // Each player's stream reaches the others of its room, and calls come back.
        EXPECT_GT(r["delivered_per_s"].get<double>(),
                  (perRoom - 1) * 0.5 * r["msgs_in_per_s"].get<double>());
        EXPECT_GT(r["calls"].get<double>(), 0);
        ASSERT_TRUE(r["p50_ms"].is_number() && r["p99_ms"].is_number()) << r.dump();
        double p50 = r["p50_ms"], p99 = r["p99_ms"];
        EXPECT_TRUE(std::isfinite(p50) && std::isfinite(p99));
        EXPECT_GT(p50, 0);
        EXPECT_LE(p50, p99);
        EXPECT_GT(r["up_bytes_per_s"].get<double>(), 0);
        EXPECT_GT(r["down_bytes_per_s"].get<double>(), r["up_bytes_per_s"].get<double>());
        // One master per room: a room made twice (once per relay) would count twice.
        int counted = 0;
        for (const auto& [relay, n] : r["rooms_per_relay"].items())
            counted += n.get<int>();
        EXPECT_EQ(counted, rooms) << r["rooms_per_relay"].dump();
    }

    TempFolder folder;
    std::string output, errors;
    int runs = 0;
};

TEST_F(LoadTestProcess, AFewRoomsOnOneRelayAllJoinAndLoseNothing) {
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH)) << relay.error();
    nlohmann::json r;
    EXPECT_EQ(Run({"--server", Local(relay), "--rooms", "3", "--players-per-room", "4", "--seconds",
                   "2", "--relay-pid", std::to_string(relay.pid())},
                  r),
              0);
    ExpectHealthy(r, 3, 4);
    EXPECT_EQ(r["relays"], 1);
    EXPECT_TRUE(r["relay_cpu_percent"].is_number()) << r.dump();
    // Progress lines come before the result.
    EXPECT_NE(output.find("] measuring joined 12/12"), std::string::npos) << output;
}

TEST_F(LoadTestProcess, RoomsSpreadOverTwoRelaysOfOneDirectory) {
    if (RedisProcess::Executable().empty())
        GTEST_SKIP() << "redis-server is not installed (scripts/bootstrap installs it)";
    RedisProcess redis;
    ASSERT_TRUE(redis.Start(folder.path())) << redis.error();
    RelayProcess relays[2];
    for (auto& relay : relays)
        ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH, {"--directory", redis.socket()}))
            << relay.error();
    nlohmann::json r;
    EXPECT_EQ(Run({"--server", Local(relays[0]), "--server", Local(relays[1]), "--rooms", "4",
                   "--players-per-room", "3", "--seconds", "2"},
                  r),
              0);
    ExpectHealthy(r, 4, 3);
    EXPECT_EQ(r["relays"], 2);
    for (const auto& [relay, n] : r["rooms_per_relay"].items())
        EXPECT_TRUE(relay == Local(relays[0]) || relay == Local(relays[1])) << relay;
}

TEST_F(LoadTestProcess, BadFlagsAndAMissingRelayAreToldApart) {
    nlohmann::json r;
    EXPECT_EQ(Run({"--server", "no port here"}, r), 2);
    EXPECT_NE(errors.find("--server must be HOST:PORT"), std::string::npos) << errors;
    EXPECT_NE(Run({"--server", "127.0.0.1"}, r), 0);

    // Nobody listens on port 9 of loopback: nobody gets in, and the figures say so.
    EXPECT_EQ(Run({"--server", "127.0.0.1:9", "--rooms", "1", "--players-per-room", "2",
                   "--join-timeout", "1", "--seconds", "0.2"},
                  r),
              1);
    ASSERT_TRUE(r.is_object()) << output;
    EXPECT_EQ(r["joined"], 0);
    EXPECT_TRUE(r["p50_ms"].is_null());
}

}  // namespace
}  // namespace sf::test
