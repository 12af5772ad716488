// Collider membership in the physics world and the box triangles for navigation.
#include "platform/physics/Collider.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

// Puts a collider into its context's physics world when enabled and takes it out when disabled,
// destroyed or destructed, skipping removal while world_ is null. The rest works from the node's
// current transform, for the shape's centre and for box triangles.
Collider::~Collider() {
    if (world_) world_->Remove(this);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(context()).Add(this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(this);
}

void Collider::OnDestroy() {
    if (world_) world_->Remove(this);
}

// Looked up afresh on each call, so turning on isTrigger or disabling the body makes this null at
// once.
Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = node()->GetComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() && !isTrigger && !isCharacter() ? rb : nullptr;
}

// Scale comes first, then rotation, then position: center (0, 1, 0) under scale 2 lies 2 units
// along the node's own y axis.
Vec3 Collider::worldCenter() const {
    const Node& n = *node();
    return n.position() + n.rotation() * Vec3::Scale(n.lossyScale(), center);
}

void Collider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    (void)vertices;
    (void)indices;
}

void Collider::AppendBox(Vec3 centre, Vec3 half, std::vector<Vec3>& vertices,
                         std::vector<int>& indices) const {
    const Node& n = *node();
    int base = static_cast<int>(vertices.size());
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 is (+x, -y, +z). kFaces
    // depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                    (i & 4) ? half.z : -half.z};
        vertices.push_back(n.TransformPoint(centre + corner));
    }
    // Two triangles per face; winding does not matter to the navigation build.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : kFaces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
        indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

}  // namespace sf
