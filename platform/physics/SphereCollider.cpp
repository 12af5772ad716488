// Sphere shape (see SphereCollider.h).
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletBridge.h"

namespace sf {

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
    // Absolute values let a mirrored axis count by its size: scale (1, -3, 2) gives 3, so radius
    // 0.5 becomes 1.5.
    float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::make_unique<btSphereShape>(std::fabs(radius) * s);
}

void SphereCollider::ShapeSignature(std::vector<float>& out) const {
    out.insert(out.end(), {2, radius});
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // The radius is the box's half size on each axis; the node's scale is not applied here.
    AppendBox(center, Vec3(radius, radius, radius), vertices, indices);
}

}  // namespace sf
