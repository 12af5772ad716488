// Mesh contents (see Mesh.h).
#include "platform/render/Mesh.h"

namespace sf {

// Checks a new triangle list before replacing a mesh's contents, so a refused call changes
// nothing.
bool Mesh::Set(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Seeding from the first vertex keeps the origin out of the bounds.
    min_ = max_ = vertices_.empty() ? Vec3() : vertices_[0].position;
    for (const MeshVertex& v : vertices_) {
        min_ = Vec3::Min(min_, v.position);
        max_ = Vec3::Max(max_, v.position);
    }
    ++revision_;
    return true;
}

}  // namespace sf
