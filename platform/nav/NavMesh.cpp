// Recast build and Detour queries (see NavMesh.h). The steps follow Recast's single-tile
// pipeline: rasterise, filter, erode by the agent radius, regions, contours, polygons, detail.
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>

#include "platform/engine/Context.h"
#include "platform/physics/PhysicsWorld.h"

namespace sf {

namespace {

// Builds a Detour navigation mesh from triangles and answers nearest-point and path queries on it.
// Build checks its input, runs the Recast stages through structures owned by RecastBuild, and
// packs the result into one Detour tile that the returned NavMesh keeps. kWalkFlag ties the two
// halves together: Build sets it on walkable polygons, and the filter of both queries admits only
// polygons that carry it. kMaxPolys sizes the stack buffers of FindPath, for the polygons crossed
// as well as for the corners.
constexpr int kMaxPolys = 512;
constexpr unsigned short kWalkFlag = 1;

// Returns false so that a failure can be written as one expression; Build discards that value with
// the comma operator and returns nullptr. A null `error` is allowed.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Owns the intermediate Recast structures of one build.
struct RecastBuild {
    rcContext ctx{false};
    // Each pointer starts null and Recast's free functions accept null, so an early return from
    // Build at any stage frees just what was allocated up to then.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

NavMesh::~NavMesh() {
    // The query goes first because it refers to the mesh. The mesh frees its own tile data, which
    // Build handed over with DT_TILE_FREE_DATA.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry,
                                        const NavMeshSettings& settings, std::string* error) {
    const auto& verts = geometry.vertices;
    const auto& tris = geometry.indices;
    if (tris.empty() || tris.size() % 3 != 0) return Fail(error, "no whole triangles"), nullptr;
    // Recast gets raw pointers and does not check indices itself, so a bad one would read outside
    // the vertex array.
    for (int i : tris)
        if (i < 0 || static_cast<size_t>(i) >= verts.size())
            return Fail(error, "triangle index out of range"), nullptr;
    // A NaN or infinite coordinate would spoil the bounds, and the grid size is computed from
    // them.
    for (Vec3 v : verts)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return Fail(error, "vertex is not finite"), nullptr;
    // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
    if (!(settings.cellSize > 0.01f) || !(settings.cellHeight > 0.01f) ||
        !(settings.agentHeight > 0) || !(settings.agentRadius >= 0))
        return Fail(error, "settings out of range"), nullptr;

    std::vector<float> flat;
    flat.reserve(verts.size() * 3);
    for (Vec3 v : verts)
        flat.insert(flat.end(), {v.x, v.y, v.z});
    const int nverts = static_cast<int>(verts.size());
    const int ntris = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so whole cells never grant the agent more
    // than its settings allow. A radius of 0.5 with 0.2 cells is 2.5, which becomes 3 cells; a
    // climb of 0.4 with 0.3 cells becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    // Recast wants this in cells: 12 world units at a cell size of 0.25 are 48.
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells, so their real size follows cellSize: at 0.2, isolated regions
    // under 64 cells (2.56 square units) are dropped, and those under 400 (16 square units) are
    // merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour takes per polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(flat.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as long long because the product of two ints could overflow. The limit is on the
    // cell count, not on either side: at 0.2 a square map may be about 819 units wide, and a
    // longer one must be narrower.
    if (static_cast<long long>(cfg.width) * cfg.height > 4096LL * 4096LL)
        return Fail(error, "map too large for one tile at this cell size"), nullptr;

    // Walkable by the upward-facing side whatever the winding: map data may use either.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    const float cosSlope = std::cos(settings.agentMaxSlope * Mathf::Deg2Rad);
    for (int t = 0; t < ntris; ++t) {
        Vec3 a = verts[tris[t * 3]], b = verts[tris[t * 3 + 1]], c = verts[tris[t * 3 + 2]];
        Vec3 n = Vec3::Cross(b - a, c - a);
        float len = n.magnitude();
        // The length test keeps degenerate triangles out of the division. With a 45 degree limit
        // the threshold is about 0.707: a 30 degree slope gives 0.866 and is walkable, a 60 degree
        // one gives 0.5 and is not.
        if (len > 1e-12f && std::fabs(n.y) / len >= cosSlope) areas[t] = RC_WALKABLE_AREA;
    }

    RecastBuild rc;
    rc.solid = rcAllocHeightfield();
    if (!rcCreateHeightfield(&rc.ctx, *rc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        return Fail(error, "heightfield"), nullptr;
    if (!rcRasterizeTriangles(&rc.ctx, flat.data(), nverts, tris.data(), areas.data(), ntris,
                              *rc.solid, cfg.walkableClimb))
        return Fail(error, "rasterise"), nullptr;
    // The order matters. Obstacles within the climb height become walkable first; then spans
    // beside too deep a drop, and those with too little headroom, are taken away again.
    rcFilterLowHangingWalkableObstacles(&rc.ctx, cfg.walkableClimb, *rc.solid);
    rcFilterLedgeSpans(&rc.ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid);
    rcFilterWalkableLowHeightSpans(&rc.ctx, cfg.walkableHeight, *rc.solid);
    rc.chf = rcAllocCompactHeightfield();
    // Each call needs the result of the one before, and the short circuit stops at the first
    // failure. Erosion comes before the regions so that the mesh edge stays an agent radius away
    // from walls, which lets FindPath treat the agent as a point. The border size is 0 because
    // there is only one tile.
    if (!rcBuildCompactHeightfield(&rc.ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid,
                                   *rc.chf) ||
        !rcErodeWalkableArea(&rc.ctx, cfg.walkableRadius, *rc.chf) ||
        !rcBuildDistanceField(&rc.ctx, *rc.chf) ||
        !rcBuildRegions(&rc.ctx, *rc.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "regions"), nullptr;
    rc.cset = rcAllocContourSet();
    if (!rcBuildContours(&rc.ctx, *rc.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rc.cset))
        return Fail(error, "contours"), nullptr;
    rc.pmesh = rcAllocPolyMesh();
    if (!rcBuildPolyMesh(&rc.ctx, *rc.cset, cfg.maxVertsPerPoly, *rc.pmesh))
        return Fail(error, "polygons"), nullptr;
    rc.dmesh = rcAllocPolyMeshDetail();
    if (!rcBuildPolyMeshDetail(&rc.ctx, *rc.pmesh, *rc.chf, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *rc.dmesh))
        return Fail(error, "detail mesh"), nullptr;
    if (rc.pmesh->npolys == 0) return Fail(error, "nothing walkable"), nullptr;
    // Recast leaves the flags to its caller. A polygon without kWalkFlag is invisible to the
    // queries.
    for (int i = 0; i < rc.pmesh->npolys; ++i)
        rc.pmesh->flags[i] = rc.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // The params only borrow the arrays in rc. dtCreateNavMeshData copies them into its own block,
    // so rc may be freed when Build returns.
    dtNavMeshCreateParams params{};
    params.verts = rc.pmesh->verts;
    params.vertCount = rc.pmesh->nverts;
    params.polys = rc.pmesh->polys;
    params.polyAreas = rc.pmesh->areas;
    params.polyFlags = rc.pmesh->flags;
    params.polyCount = rc.pmesh->npolys;
    params.nvp = rc.pmesh->nvp;
    params.detailMeshes = rc.dmesh->meshes;
    params.detailVerts = rc.dmesh->verts;
    params.detailVertsCount = rc.dmesh->nverts;
    params.detailTris = rc.dmesh->tris;
    params.detailTriCount = rc.dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, rc.pmesh->bmin);
    rcVcopy(params.bmax, rc.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail(error, "navigation data (too many vertices for one tile?)"), nullptr;

    // The constructor is private, so make_shared cannot be used. From here on the destructor
    // cleans up whatever an early return leaves behind.
    std::shared_ptr<NavMesh> out(new NavMesh());
    out->settings_ = settings;
    out->polygonCount_ = rc.pmesh->npolys;
    out->mesh_ = dtAllocNavMesh();
    // The mesh takes ownership of data only when init succeeds; on failure it is still ours to
    // free.
    if (dtStatusFailed(out->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail(error, "navigation mesh init"), nullptr;
    }
    out->query_ = dtAllocNavMeshQuery();
    // The 2048 nodes bound one search. When they run out Detour yields a partial path, which
    // FindPath refuses.
    if (dtStatusFailed(out->query_->init(out->mesh_, 2048)))
        return Fail(error, "navigation query init"), nullptr;
    return out;
}

std::shared_ptr<NavMesh> NavMesh::BuildFromStaticColliders(Context& context,
                                                           const NavMeshSettings& settings,
                                                           std::string* error) {
    NavGeometry geometry;
    // The collected triangles pass through the same checks as any others, so an empty index list
    // fails as "no whole triangles".
    PhysicsWorld::Of(context).CollectStaticGeometry(geometry.vertices, geometry.indices);
    return Build(geometry, settings, error);
}

namespace {
// Area costs keep Detour's default of 1, so paths are compared by plain length.
dtQueryFilter WalkFilter() {
    dtQueryFilter filter;
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    return filter;
}
}  // namespace

bool NavMesh::SamplePosition(Vec3 point, Vec3& onMesh, Vec3 extent) const {
    dtQueryFilter filter = WalkFilter();
    float p[3] = {point.x, point.y, point.z}, ext[3] = {extent.x, extent.y, extent.z}, n[3];
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when no polygon lies in the box, so both are
    // tested. onMesh is left untouched on failure.
    if (dtStatusFailed(query_->findNearestPoly(p, ext, &filter, &ref, n)) || !ref) return false;
    onMesh = {n[0], n[1], n[2]};
    return true;
}

bool NavMesh::FindPath(Vec3 start, Vec3 end, std::vector<Vec3>& corners) const {
    corners.clear();
    dtQueryFilter filter = WalkFilter();
    const float ext[3] = {2, 4, 2};
    float s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
    float sOn[3], eOn[3];
    dtPolyRef startRef = 0, endRef = 0;
    // The status can be ignored because a miss leaves the reference at 0, which is tested below.
    // Either end may be up to 2 units off sideways and 4 in height.
    query_->findNearestPoly(s, ext, &filter, &startRef, sOn);
    query_->findNearestPoly(e, ext, &filter, &endRef, eOn);
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    dtStatus status =
        query_->findPath(startRef, endRef, sOn, eOn, &filter, polys, &npolys, kMaxPolys);
    // Detour also succeeds with a path to the nearest polygon it could reach, or with one cut off
    // at kMaxPolys. Comparing the last polygon with endRef turns both into a failure.
    if (dtStatusFailed(status) || npolys == 0 || polys[npolys - 1] != endRef) return false;
    float straight[kMaxPolys * 3];
    int nstraight = 0;
    // Pulls the route tight inside the polygons found, leaving points only where it must bend. Two
    // different points in one polygon give just those two corners.
    if (dtStatusFailed(query_->findStraightPath(sOn, eOn, polys, npolys, straight, nullptr, nullptr,
                                                &nstraight, kMaxPolys)))
        return false;
    for (int i = 0; i < nstraight; ++i)
        corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return !corners.empty();
}

}  // namespace sf
