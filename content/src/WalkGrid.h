// Where a soldier can stand and walk on a map, worked out from its solid geometry on a fine
// height grid: standing spots need a walkable slope, head room and space for the body; spots
// connect when the step between them is small, and ladders join their foot to their top.
// Map checks use it to prove that spawn points, sites and waypoints are on open ground and
// reachable; it does not depend on the navigation-mesh library, so it also checks the maps
// that the bots' mesh is baked from.
#pragma once

#include <vector>

#include "content/src/MapData.h"

namespace sf::content {

struct WalkSettings {
    float cellSize = 0.25f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float maxStep = 0.45f;
    float maxSlopeDegrees = 40.0f;
};

class WalkGrid {
public:
    static constexpr int kNone = -1;

    WalkGrid(const MapData& map, const WalkSettings& settings = {});

    // The standing spot nearest to `p` within `radius` horizontally whose floor lies between
    // `below` under and `above` over p.y; kNone when there is none.
    int Locate(Vec3 p, float radius = 0.6f, float below = 1.5f, float above = 0.6f) const;
    Vec3 SpotPosition(int spot) const;
    // Both spots lie in one connected walkable area (ladders counted or not).
    bool Connected(int a, int b, bool withLadders) const;
    size_t spotCount() const { return spots_.size(); }

private:
    struct Spot {
        int column;
        float height;
    };
    void Rasterize(const MapData& map);
    void Link(const MapData& map);
    int FindInColumn(int column, float height, float tolerance) const;

    WalkSettings settings_;
    Vec3 origin_;
    float cell_;
    int nx_ = 0, nz_ = 0;
    std::vector<Spot> spots_;
    std::vector<int> columnFirst_;  // first spot of each column; columnFirst_[c + 1] ends it
    std::vector<std::pair<int, int>> ladderLinks_;
    std::vector<int> labelsWithLadders_, labelsWithout_;
};

}  // namespace sf::content
