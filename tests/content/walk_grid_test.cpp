// The walkable-area grid on small rooms built for each rule: walls split areas, ladders and
// ramps join levels, steep slopes, low ceilings and solid boxes leave no standing room.
#include <gtest/gtest.h>

#include "content/src/MapChecks.h"
#include "content/src/WalkGrid.h"

namespace sf::content {
namespace {

MapShape Box(Vec3 centre, Vec3 size) {
    MapShape s;
    s.position = centre;
    s.size = size;
    return s;
}

// A 20 x 20 floor with its top at y = 0.
MapData Room() {
    MapData map;
    map.name = "Room";
    map.bounds = {{-12, -5, -12}, {12, 20, 12}};
    map.materials.push_back({});
    map.shapes.push_back(Box({0, -0.5f, 0}, {20, 1, 20}));
    return map;
}

TEST(WalkGrid, AWallAcrossTheRoomSplitsItUnlessALadderCrossesTheWall) {
    MapData map = Room();
    map.shapes.push_back(Box({0, 2, 0}, {20, 4, 1}));  // wall 4 high along x at z = 0
    {
        WalkGrid walk(map);
        int south = walk.Locate({0, 0, -5}), north = walk.Locate({0, 0, 5});
        ASSERT_NE(south, WalkGrid::kNone);
        ASSERT_NE(north, WalkGrid::kNone);
        EXPECT_FALSE(walk.Connected(south, north, true));
        // The wall's top is standing room of its own, not joined to the floor.
        int top = walk.Locate({0, 4, 0}, 0.3f);
        ASSERT_NE(top, WalkGrid::kNone);
        EXPECT_FALSE(walk.Connected(top, south, true));
    }
    map.ladders.push_back({"L", {-3, 0, -0.5f}, 0, 4, 1.2f, 0});  // climbs the south face
    WalkGrid walk(map);
    int south = walk.Locate({0, 0, -5});
    int top = walk.Locate({-3, 4, 0}, 0.6f);
    ASSERT_NE(top, WalkGrid::kNone);
    EXPECT_TRUE(walk.Connected(south, top, true));
    EXPECT_FALSE(walk.Connected(south, top, false));
}

struct SlopeCase {
    float rise;
    bool joined;
};

class WalkGridSlopes : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(WalkGridSlopes, RampsJoinLevelsOnlyWhenShallow) {
    MapData map = Room();
    float rise = GetParam().rise;
    map.shapes.push_back(Box({0, rise / 2, 7}, {20, rise, 6}));  // platform z 4..10
    MapShape ramp;
    ramp.type = ShapeType::Ramp;
    ramp.position = {0, rise / 2, 2};  // rises from z = 0 to z = 4
    ramp.size = {4, rise, 4};
    map.shapes.push_back(ramp);
    WalkGrid walk(map);
    int floor = walk.Locate({0, 0, -5});
    int platform = walk.Locate({0, rise, 7}, 0.6f, 0.3f, 0.3f);
    ASSERT_NE(floor, WalkGrid::kNone);
    ASSERT_NE(platform, WalkGrid::kNone);
    EXPECT_EQ(walk.Connected(floor, platform, false), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(Rises, WalkGridSlopes,
                         ::testing::Values(SlopeCase{1.5f, true},    // about 21 degrees
                                           SlopeCase{2.8f, true},    // about 35 degrees
                                           SlopeCase{4.5f, false}),  // about 48 degrees
                         [](const auto& info) {
                             return "Rise" + std::to_string(static_cast<int>(info.param.rise * 10));
                         });

TEST(WalkGrid, NoStandingRoomInsideBoxesUnderLowCeilingsOrAgainstWalls) {
    MapData map = Room();
    map.shapes.push_back(Box({-5, 1, -5}, {2, 2, 2}));       // crate 2 high
    map.shapes.push_back(Box({5, 1.9f, 5}, {4, 0.2f, 4}));   // slab 1.8 above the floor
    map.shapes.push_back(Box({5, 3.5f, -5}, {4, 0.2f, 4}));  // slab 3.4 above: head room
    WalkGrid walk(map);
    EXPECT_EQ(walk.Locate({-5, 0, -5}, 0.2f), WalkGrid::kNone);  // inside the crate
    EXPECT_NE(walk.Locate({-5, 2, -5}, 0.2f), WalkGrid::kNone);  // on top of it
    EXPECT_EQ(walk.Locate({5, 0, 5}, 0.2f), WalkGrid::kNone);
    EXPECT_NE(walk.Locate({5, 0, -5}, 0.2f), WalkGrid::kNone);
    // The body needs its radius clear of the crate's side.
    EXPECT_EQ(walk.Locate({-3.85f, 0, -5}, 0.2f), WalkGrid::kNone);
    EXPECT_NE(walk.Locate({-3.3f, 0, -5}, 0.2f), WalkGrid::kNone);
}

TEST(WalkGrid, StairsWithLowStepsAreWalkableAndTallStepsAreNot) {
    for (int steps : {10, 2}) {
        MapData map = Room();
        MapShape stairs;
        stairs.type = ShapeType::Stairs;
        stairs.steps = steps;
        stairs.position = {0, 1.5f, 2.5f};  // 3 high, z 0..5
        stairs.size = {3, 3, 5};
        map.shapes.push_back(stairs);
        map.shapes.push_back(Box({0, 1.5f, 8}, {20, 3, 6}));  // landing z 5..11
        WalkGrid walk(map);
        int floor = walk.Locate({0, 0, -5}), landing = walk.Locate({0, 3, 8});
        ASSERT_NE(landing, WalkGrid::kNone);
        EXPECT_EQ(walk.Connected(floor, landing, false), steps == 10) << steps << " steps";
    }
}

TEST(MapChecks, ReportsWhatIsMissingAndUnreachable) {
    MapData map = Room();
    auto names = CheckMapNames(map);
    auto has = [&](const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(names, "_ReferencePoints"));
    EXPECT_TRUE(has(names, "TeamBNormal8"));
    EXPECT_TRUE(has(names, "\"B\""));
    EXPECT_TRUE(has(names, "no ladder"));

    // Site B walled off from the only spawn point; a spawn point buried in a crate.
    map.shapes.push_back(Box({0, 2, 5}, {20, 4, 1}));
    map.shapes.push_back(Box({-8, 1, -8}, {2, 2, 2}));
    map.triggers.push_back({"B", "B", {0, 1.5f, 8}, {}, {4, 3, 4}});
    MapNode normal{"SpawnPointsNormal", "", {}, {}, {}};
    normal.children.push_back({"TeamANormal1", "", {0, 0.05f, -5}, {}, {}});
    normal.children.push_back({"TeamBNormal1", "", {-8, 0.05f, -8}, {}, {}});
    MapNode refs{"_ReferencePoints", "", {}, {}, {normal}};
    map.nodes.push_back(refs);
    auto placement = CheckMapPlacement(map, WalkGrid(map));
    EXPECT_TRUE(has(placement, "\"TeamBNormal1\"")) << placement.size();
    EXPECT_TRUE(has(placement, "bomb site B cannot be walked to"));
}

}  // namespace
}  // namespace sf::content
