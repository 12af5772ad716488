// A capsule collider standing along the node's up axis; `height` includes both round ends.
#pragma once

#include "platform/physics/Collider.h"

namespace sf {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    void ShapeSignature(std::vector<float>& out) const override;
    // Its bounding box: obstacles for the navigation mesh.
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
};

}  // namespace sf
