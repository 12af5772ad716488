// A sphere collider; the radius grows with the largest axis of the node's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace sf {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    void ShapeSignature(std::vector<float>& out) const override;
    // Its bounding box: obstacles for the navigation mesh.
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
};

}  // namespace sf
