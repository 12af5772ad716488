// The navigation mesh of a build without Recast (the browser build: Debian's mirrors do not
// carry Recast's source package). Every build fails with a message, so callers take their
// fallbacks: agents and the autopilot walk straight at their goals and waypoints.
#include "platform/nav/NavMesh.h"

namespace sf {

namespace {
constexpr const char* kNoBuilder = "this build has no navigation mesh builder";
}

NavMesh::~NavMesh() {
    // Never set here; named so that the fields the Recast build fills count as used.
    mesh_ = nullptr;
    query_ = nullptr;
}

std::shared_ptr<NavMesh> NavMesh::Build(const NavGeometry&, const NavMeshSettings&,
                                        std::string* error) {
    if (error) *error = kNoBuilder;
    return nullptr;
}

std::shared_ptr<NavMesh> NavMesh::BuildFromStaticColliders(Context&, const NavMeshSettings&,
                                                           std::string* error) {
    if (error) *error = kNoBuilder;
    return nullptr;
}

// No mesh is ever made here, so these are never reached through a live object.
bool NavMesh::SamplePosition(Vec3, Vec3&, Vec3) const {
    return false;
}

bool NavMesh::FindPath(Vec3, Vec3, std::vector<Vec3>& corners) const {
    corners.clear();
    return false;
}

}  // namespace sf
