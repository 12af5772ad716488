// A navigation mesh built with Recast from world-space triangles, queried with Detour: nearest
// point, and the straight (corner) path between two points. Immutable once built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace sf {

class Context;

struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;      // highest step an agent walks up
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.2f;        // horizontal voxel size
    float cellHeight = 0.1f;
};

struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // nullptr (and `error` filled) when the input is unusable or Recast finds nothing walkable.
    static std::shared_ptr<NavMesh> Build(const NavGeometry& geometry,
                                          const NavMeshSettings& settings,
                                          std::string* error = nullptr);
    // From the solid static colliders of the context's physics world.
    static std::shared_ptr<NavMesh> BuildFromStaticColliders(Context& context,
                                                             const NavMeshSettings& settings,
                                                             std::string* error = nullptr);

    // The closest point on the mesh within `searchExtent` (half sizes), if any.
    bool SamplePosition(Vec3 point, Vec3& onMesh, Vec3 searchExtent = {2, 4, 2}) const;
    // Corners from start to end (both snapped to the mesh). False when either end is off the
    // mesh or the end cannot be reached (a path would stop short of it).
    bool FindPath(Vec3 start, Vec3 end, std::vector<Vec3>& corners) const;
    const NavMeshSettings& settings() const { return settings_; }
    int polygonCount() const { return polygonCount_; }

private:
    NavMesh() = default;
    NavMeshSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygonCount_ = 0;
};

}  // namespace sf
