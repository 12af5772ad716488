// Capsule shape (see CapsuleCollider.h).
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletBridge.h"

namespace sf {

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
    float r = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    float h = std::fabs(height * scale.y);
    // Bullet counts only the straight part; a capsule shorter than its diameter is a ball.
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
}

void CapsuleCollider::ShapeSignature(std::vector<float>& out) const {
    out.insert(out.end(), {3, radius, height});
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& vertices,
                                      std::vector<int>& indices) const {
    AppendBox(center, Vec3(radius, height / 2, radius), vertices, indices);
}

}  // namespace sf
