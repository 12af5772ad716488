// A box collider: `size` is the full extent along the node's axes, before its scale.
#pragma once

#include "platform/physics/Collider.h"

namespace sf {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    void ShapeSignature(std::vector<float>& out) const override;
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
};

}  // namespace sf
