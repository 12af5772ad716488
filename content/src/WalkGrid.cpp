// Walkable-area analysis on a height grid (see WalkGrid.h).
#include "content/src/WalkGrid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "content/src/MapGeometry.h"

namespace sf::content {

namespace {

// Keeps the grid within a few million columns whatever the bounds say.
constexpr int kMaxCellsPerAxis = 2048;

// One crossing of a column's vertical centre line with a triangle. The sign of `normalY` tells a
// floor-like face from a ceiling-like one, and `shape` is the index in map.shapes, which lets the
// twin check tell one shape's doubled hit from two shapes that touch.
struct Hit {
    float y;
    float normalY;
    bool walkable;
    int shape;
};

// A vertical run of solid matter in one column. `topWalkable` comes from the face that closes the
// run, so only that face's slope and shape decide whether it can be a floor.
struct Interval {
    float bottom, top;
    bool topWalkable;
};

// Disjoint sets over spot indices. Two spots are connected when Find gives the same root, and that
// root index serves as the area's label.
class UnionFind {
public:
    explicit UnionFind(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
    int Find(int x) {
        while (parent_[static_cast<size_t>(x)] != x) {
            // Path halving: each visited node is pointed at its grandparent, which shortens later
            // searches without changing any root.
            parent_[static_cast<size_t>(x)] =
                parent_[static_cast<size_t>(parent_[static_cast<size_t>(x)])];
            x = parent_[static_cast<size_t>(x)];
        }
        return x;
    }
    // Hangs the root of a's set under the root of b's. Joining two members of one set only makes a
    // root its own parent again, so repeated links do no harm.
    void Join(int a, int b) { parent_[static_cast<size_t>(Find(a))] = Find(b); }

private:
    std::vector<int> parent_;
};

}  // namespace

// Per-column solid intervals are only needed while building.
struct ColumnIntervals {
    // Indexed by iz * nx_ + ix. Each list runs from bottom to top without overlaps, which lets the
    // next entry's bottom serve as the ceiling of the one before.
    std::vector<std::vector<Interval>> columns;
};

WalkGrid::WalkGrid(const MapData& map, const WalkSettings& settings) : settings_(settings) {
    origin_ = map.bounds.min;
    Vec3 extent = map.bounds.max - map.bounds.min;
    // Cells are square, so the longer axis sets the size once the limit is hit: a map 1024 units
    // wide gets cells of 0.5 instead of 0.25, while one 100 units wide keeps 0.25 and has 400
    // columns.
    cell_ = std::max({settings.cellSize, extent.x / kMaxCellsPerAxis, extent.z / kMaxCellsPerAxis});
    // The floor of one column keeps a map with no extent from producing an empty grid.
    nx_ = std::max(1, static_cast<int>(std::ceil(extent.x / cell_)));
    nz_ = std::max(1, static_cast<int>(std::ceil(extent.z / cell_)));
    // The order matters: Link and the Locate calls inside it read the spots and column index that
    // Rasterize fills.
    Rasterize(map);
    Link(map);
}

void WalkGrid::Rasterize(const MapData& map) {
    const size_t columns = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    std::vector<std::vector<Hit>> hits(columns);
    // Slope is compared as the y part of a unit normal: 40 degrees gives about 0.766, and flatter
    // faces have a larger value.
    const float minFloorNormal = std::cos(settings_.maxSlopeDegrees * Mathf::Deg2Rad);

    for (size_t shapeIndex = 0; shapeIndex < map.shapes.size(); ++shapeIndex) {
        const MapShape& shape = map.shapes[shapeIndex];
        if (!shape.collide) continue;
        TriangleMesh mesh = WorldShapeMesh(shape);
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            Vec3 a = mesh.positions[static_cast<size_t>(mesh.indices[t])];
            Vec3 b = mesh.positions[static_cast<size_t>(mesh.indices[t + 1])];
            Vec3 c = mesh.positions[static_cast<size_t>(mesh.indices[t + 2])];
            Vec3 n = Vec3::Cross(b - a, c - a);
            float len = n.magnitude();
            // Skips degenerate and near-vertical triangles. Both have almost no area seen from
            // above, so this also keeps the divisor `d` below away from zero.
            if (len < 1e-9f || std::abs(n.y / len) < 1e-4f) continue;  // walls: seen by caps
            n = n / len;
            // The triangle's columns: cell centres inside its xz outline.
            float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
            float minZ = std::min({a.z, b.z, c.z}), maxZ = std::max({a.z, b.z, c.z});
            // The half cell is taken off because column ix has its centre at ix + 0.5. Rounding
            // outwards may include a column too many, which the inside test then rejects; clamping
            // keeps the range on the grid.
            int x0 = std::max(0, static_cast<int>(std::floor((minX - origin_.x) / cell_ - 0.5f)));
            int x1 =
                std::min(nx_ - 1, static_cast<int>(std::ceil((maxX - origin_.x) / cell_ - 0.5f)));
            int z0 = std::max(0, static_cast<int>(std::floor((minZ - origin_.z) / cell_ - 0.5f)));
            int z1 =
                std::min(nz_ - 1, static_cast<int>(std::ceil((maxZ - origin_.z) / cell_ - 0.5f)));
            // Twice the signed area of the triangle seen from above. Its sign follows the winding
            // and cancels in u and v, so floors and ceilings pass the same inside test.
            float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            for (int iz = z0; iz <= z1; ++iz) {
                for (int ix = x0; ix <= x1; ++ix) {
                    float px = origin_.x + (static_cast<float>(ix) + 0.5f) * cell_;
                    float pz = origin_.z + (static_cast<float>(iz) + 0.5f) * cell_;
                    float u = ((b.x - px) * (c.z - pz) - (c.x - px) * (b.z - pz)) / d;
                    float v = ((c.x - px) * (a.z - pz) - (a.x - px) * (c.z - pz)) / d;
                    float w = 1 - u - v;
                    // Half-open edges so a point on a shared edge counts for one triangle.
                    const float e = -1e-6f;
                    // The tolerance is slightly negative, so a centre on an edge shared by two
                    // triangles can pass in both. The twin check further down drops the second
                    // hit.
                    if (u < e || v < e || w < e) continue;
                    float y = u * a.y + v * b.y + w * c.y;
                    hits[static_cast<size_t>(iz) * static_cast<size_t>(nx_) +
                         static_cast<size_t>(ix)]
                        .push_back({y, n.y, shape.walkable && n.y >= minFloorNormal,
                                    static_cast<int>(shapeIndex)});
                }
            }
        }
    }

    // Solid intervals: a downward face enters solid matter, an upward face leaves it.
    ColumnIntervals intervals;
    intervals.columns.resize(columns);
    for (size_t col = 0; col < columns; ++col) {
        auto& h = hits[col];
        if (h.empty()) continue;
        std::sort(h.begin(), h.end(), [](const Hit& p, const Hit& q) {
            // At equal heights close before opening, so stacked boxes stay two solids.
            if (p.y != q.y) return p.y < q.y;
            // With boxes at 0 to 1 and 1 to 2, the hit that closes the first comes before the one
            // that opens the second, giving two intervals rather than one from 0 to 2.
            if ((p.normalY > 0) != (q.normalY > 0)) return p.normalY > 0;
            return p.shape < q.shape;
        });
        // A column through an edge shared by two triangles of one face hits both: count once.
        std::vector<Hit> unique;
        for (const Hit& hit : h) {
            bool twin = false;
            // `unique` is in height order, so the backward search can stop at the first hit that
            // is too far below.
            for (size_t k = unique.size(); k-- > 0 && hit.y - unique[k].y < 1e-4f;)
                if (unique[k].shape == hit.shape && (unique[k].normalY > 0) == (hit.normalY > 0))
                    twin = true;
            if (!twin) unique.push_back(hit);
        }
        // Counts how many solids the column is inside, so overlapping shapes merge. Boxes at 0 to
        // 1 and 0.5 to 2 take the depth through 1, 2, 1, 0 and leave one interval from 0 to 2,
        // with the upper box's top deciding walkability.
        int depth = 0;
        float start = 0;
        for (const Hit& hit : unique) {
            if (hit.normalY < 0) {
                if (depth++ == 0) start = hit.y;
            } else if (depth > 0) {
                if (--depth == 0) intervals.columns[col].push_back({start, hit.y, hit.walkable});
            } else {
                // An upward face with nothing below it (open mesh): a thin floor.
                intervals.columns[col].push_back({hit.y, hit.y, hit.walkable});
            }
        }
        // Matter that is entered but never left reaches up without end, so nothing can stand in or
        // above it.
        if (depth > 0) intervals.columns[col].push_back({start, INFINITY, false});
    }

    // Standing spots: the walkable top of an interval with head room above it and no solid
    // matter within the body's radius between knee and head height.
    const int r = static_cast<int>(std::ceil(settings_.agentRadius / cell_));
    // One extra entry at the end lets the last column find its end in the same way as the others.
    columnFirst_.assign(columns + 1, 0);
    for (int iz = 0; iz < nz_; ++iz) {
        for (int ix = 0; ix < nx_; ++ix) {
            size_t col =
                static_cast<size_t>(iz) * static_cast<size_t>(nx_) + static_cast<size_t>(ix);
            columnFirst_[col] = static_cast<int>(spots_.size());
            const auto& list = intervals.columns[col];
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i].topWalkable) continue;
                float floor = list[i].top;
                float ceiling = i + 1 < list.size() ? list[i + 1].bottom : INFINITY;
                if (ceiling - floor < settings_.agentHeight) continue;
                bool clear = true;
                for (int dz = -r; dz <= r && clear; ++dz) {
                    for (int dx = -r; dx <= r && clear; ++dx) {
                        if (dx == 0 && dz == 0) continue;
                        // Tests a disc, not the whole square. With cells of 0.25 and a radius of
                        // 0.4, r is 2 but only the eight direct neighbours count: a diagonal one
                        // is about 0.35 away, the next cell along an axis 0.5.
                        if (static_cast<float>(dx * dx + dz * dz) * cell_ * cell_ >
                            settings_.agentRadius * settings_.agentRadius + 1e-6f)
                            continue;
                        int jx = ix + dx, jz = iz + dz;
                        // A body reaching over the grid's edge is not clear, so a margin along the
                        // border has no spots.
                        if (jx < 0 || jz < 0 || jx >= nx_ || jz >= nz_) {
                            clear = false;
                            break;
                        }
                        const auto& other =
                            intervals.columns[static_cast<size_t>(jz) * static_cast<size_t>(nx_) +
                                              static_cast<size_t>(jx)];
                        // Matter up to maxStep above the floor does not block, since it can be
                        // stepped on, nor does matter starting at head height. With the floor at
                        // 0, a kerb of 0.4 passes and a crate of 1 blocks. A neighbour with no
                        // matter passes too, so spots may lie beside a drop.
                        float lo = floor + settings_.maxStep, hi = floor + settings_.agentHeight;
                        for (const Interval& in : other)
                            if (in.top > lo && in.bottom < hi) clear = false;
                    }
                }
                if (clear) spots_.push_back({static_cast<int>(col), floor});
            }
        }
    }
    columnFirst_[columns] = static_cast<int>(spots_.size());
}

// Returns the spot closest in height, or kNone if all are further off than `tolerance`. Spots in
// one column are at least agentHeight apart, so with the default settings at most one can lie
// within a step.
int WalkGrid::FindInColumn(int column, float height, float tolerance) const {
    int best = kNone;
    float bestDiff = tolerance;
    for (int s = columnFirst_[static_cast<size_t>(column)];
         s < columnFirst_[static_cast<size_t>(column) + 1]; ++s) {
        float diff = std::abs(spots_[static_cast<size_t>(s)].height - height);
        if (diff <= bestDiff) {
            bestDiff = diff;
            best = s;
        }
    }
    return best;
}

void WalkGrid::Link(const MapData& map) {
    UnionFind without(spots_.size());
    for (size_t s = 0; s < spots_.size(); ++s) {
        int col = spots_[s].column;
        int ix = col % nx_, iz = col / nx_;
        // Looking only towards +x and +z visits each pair of side neighbours once. Diagonal cells
        // connect only through a shared neighbour. The test on ix also stops col + 1 from wrapping
        // into the next row.
        if (ix + 1 < nx_) {
            int o = FindInColumn(col + 1, spots_[s].height, settings_.maxStep);
            if (o != kNone) without.Join(static_cast<int>(s), o);
        }
        if (iz + 1 < nz_) {
            int o = FindInColumn(col + nx_, spots_[s].height, settings_.maxStep);
            if (o != kNone) without.Join(static_cast<int>(s), o);
        }
    }
    labelsWithout_.resize(spots_.size());
    for (size_t s = 0; s < spots_.size(); ++s)
        labelsWithout_[s] = without.Find(static_cast<int>(s));

    // A ladder joins the spot in front of its foot to the spot just past its top.
    UnionFind with = without;
    for (const auto& ladder : map.ladders) {
        Vec3 forward = Quat::Euler(0, ladder.yaw, 0) * Vec3::forward();
        // The foot is sought behind the ladder's facing and the top ahead of it. If either search
        // finds no spot, the ladder adds no link.
        int foot = Locate(ladder.position - forward * 0.7f, 1.0f, 1.0f, 1.0f);
        int top =
            Locate(ladder.position + Vec3(0, ladder.height, 0) + forward * 0.9f, 1.2f, 1.5f, 0.8f);
        if (foot != kNone && top != kNone) {
            ladderLinks_.push_back({foot, top});
            with.Join(foot, top);
        }
    }
    labelsWithLadders_.resize(spots_.size());
    for (size_t s = 0; s < spots_.size(); ++s)
        labelsWithLadders_[s] = with.Find(static_cast<int>(s));
}

int WalkGrid::Locate(Vec3 p, float radius, float below, float above) const {
    int cx = static_cast<int>(std::floor((p.x - origin_.x) / cell_));
    int cz = static_cast<int>(std::floor((p.z - origin_.z) / cell_));
    int r = static_cast<int>(std::ceil(radius / cell_));
    int best = kNone;
    float bestDist = INFINITY;
    // Clamping leaves the loops empty when `p` is far outside the grid, and the result is then
    // kNone.
    for (int iz = std::max(0, cz - r); iz <= std::min(nz_ - 1, cz + r); ++iz) {
        for (int ix = std::max(0, cx - r); ix <= std::min(nx_ - 1, cx + r); ++ix) {
            int col = iz * nx_ + ix;
            for (int s = columnFirst_[static_cast<size_t>(col)];
                 s < columnFirst_[static_cast<size_t>(col) + 1]; ++s) {
                Vec3 q = SpotPosition(s);
                if (q.y < p.y - below || q.y > p.y + above) continue;
                float dx = q.x - p.x, dz = q.z - p.z;
                float horizontal = dx * dx + dz * dz;
                if (horizontal > radius * radius) continue;
                // Ranks by squared distance including height: a spot 0.5 away on the level scores
                // 0.25 and beats one straight below by 1, which scores 1.
                float dist = horizontal + (q.y - p.y) * (q.y - p.y);
                if (dist < bestDist) {
                    bestDist = dist;
                    best = s;
                }
            }
        }
    }
    return best;
}

// Gives the column's centre at floor height. The index is not checked, so test the result of
// Locate for kNone first.
Vec3 WalkGrid::SpotPosition(int spot) const {
    const Spot& s = spots_[static_cast<size_t>(spot)];
    int ix = s.column % nx_, iz = s.column / nx_;
    return {origin_.x + (static_cast<float>(ix) + 0.5f) * cell_, s.height,
            origin_.z + (static_cast<float>(iz) + 0.5f) * cell_};
}

bool WalkGrid::Connected(int a, int b, bool withLadders) const {
    // Also catches kNone, so results of Locate can be passed straight in; a spot that was not
    // found is connected to nothing.
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= spots_.size() ||
        static_cast<size_t>(b) >= spots_.size())
        return false;
    const auto& labels = withLadders ? labelsWithLadders_ : labelsWithout_;
    return labels[static_cast<size_t>(a)] == labels[static_cast<size_t>(b)];
}

}  // namespace sf::content
