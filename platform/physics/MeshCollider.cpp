// Static triangle mesh shape (see MeshCollider.h).
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/BulletBridge.h"

namespace sf {

namespace {
// The shape keeps the triangles it was built from.
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    // The base is built before mesh_, so mesh.get() still yields the pointer before the move
    // empties the parameter. The base holds only that raw pointer, so mesh_ must own the triangles
    // as long as the shape lives.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};
}  // namespace

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    // An empty index list passes, since 0 is a multiple of 3; that is how a mesh is cleared, and
    // CreateShape then returns null.
    bool ok = indices.size() % 3 == 0;
    for (int i : indices)
        ok = ok && i >= 0 && static_cast<size_t>(i) < vertices.size();
    for (Vec3 v : vertices)
        ok = ok && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    if (!ok) {
        log().Error("MeshCollider: mesh refused (indices out of range or not whole triangles)");
        return false;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Stands in for the mesh data in ShapeSignature, so a new mesh is noticed without comparing
    // vertices.
    version_ += 1;
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 scale) const {
    if (indices_.empty()) return nullptr;
    auto mesh = std::make_unique<btTriangleMesh>();
    // Scale is baked into each corner, so a shape fits only the scale it was built with.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        Vec3 a = Vec3::Scale(vertices_[indices_[i]], scale);
        Vec3 b = Vec3::Scale(vertices_[indices_[i + 1]], scale);
        Vec3 c = Vec3::Scale(vertices_[indices_[i + 2]], scale);
        mesh->addTriangle(physics_detail::ToBt(a), physics_detail::ToBt(b),
                          physics_detail::ToBt(c));
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

void MeshCollider::ShapeSignature(std::vector<float>& out) const {
    out.insert(out.end(), {4, version_});
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Node& n = *node();
    // Indices count from this mesh's first vertex, so they shift by what the list already holds:
    // after 8 earlier vertices, index 2 becomes 10. Every vertex is copied, even unused ones, to
    // keep that numbering true.
    int base = static_cast<int>(vertices.size());
    for (Vec3 v : vertices_)
        vertices.push_back(n.TransformPoint(center + v));
    for (int i : indices_)
        indices.push_back(base + i);
}

}  // namespace sf
