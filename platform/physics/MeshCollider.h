// A static triangle mesh (map geometry): vertices in the node's axes and three indices per
// triangle. Use it on nodes without a dynamic Rigidbody; Bullet cannot push concave shapes.
#pragma once

#include "platform/physics/Collider.h"

namespace sf {

class MeshCollider : public Collider {
public:
    // Replaces the mesh; indices out of range or a count not a multiple of 3 are refused
    // (logged, the old mesh kept). Returns whether the mesh was taken.
    bool SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    void ShapeSignature(std::vector<float>& out) const override;
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    float version_ = 0;
};

}  // namespace sf
