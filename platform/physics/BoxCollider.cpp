// Box shape (see BoxCollider.h).
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/physics/BulletBridge.h"

namespace sf {

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
    Vec3 half{std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2,
              std::fabs(size.z * scale.z) / 2};
    auto shape = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
    // Thin boxes (floors, walls) keep their true size: the margin is taken from inside.
    shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

void BoxCollider::ShapeSignature(std::vector<float>& out) const {
    out.insert(out.end(), {1, size.x, size.y, size.z});
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    AppendBox(center, size * 0.5f, vertices, indices);
}

}  // namespace sf
