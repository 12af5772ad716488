// The six shipped maps: each file reads, names everything the match needs, and places its
// spawn points, grenade spots and waypoints on open ground with both sites reachable.
#include <gtest/gtest.h>

#include "content/src/ContentFiles.h"
#include "content/src/MapChecks.h"
#include "content/src/WalkGrid.h"
#include "platform/engine/Log.h"

namespace sf::content {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += "  " + l + "\n";
    return out;
}

class ShippedMap : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedMap, IsCompleteAndPlayable) {
    Log log;
    log.SetEcho(false);
    MapData map;
    ASSERT_TRUE(LoadMapFile(GetParam(), map, log))
        << (log.lines().empty() ? "" : log.lines().back().text);
    auto names = CheckMapNames(map);
    EXPECT_TRUE(names.empty()) << Lines(names);
    WalkGrid walk(map);
    auto placement = CheckMapPlacement(map, walk);
    EXPECT_TRUE(placement.empty()) << Lines(placement);
}

INSTANTIATE_TEST_SUITE_P(AllMaps, ShippedMap,
                         ::testing::Values("Dust2", "Sonic", "MorningStar", "Polo", "PoolDay",
                                           "SnowPool"));

}  // namespace
}  // namespace sf::content
