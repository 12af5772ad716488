// Base of the 3D colliders. A collider takes its node's transform, tag and layer; it joins the
// context's physics world while it is enabled on an active node (the world is made on demand).
// A collider on a node that carries a Rigidbody becomes that body's shape.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class btCollisionShape;

namespace sf {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Body;
}

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (enter and exit) instead of blocking. Read every step.
    bool isTrigger = false;
    // Offset of the shape from the node, in the node's axes.
    Vec3 center;

    // The Rigidbody whose shape this is, if any.
    Rigidbody* attachedRigidbody() const;
    // The shape's centre in world space.
    Vec3 worldCenter() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- for the physics module ---
    // A Bullet shape for the current settings and the node's world scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
    // Numbers that change whenever the shape must be rebuilt.
    virtual void ShapeSignature(std::vector<float>& out) const = 0;
    // World-space triangles of a solid collider, for the navigation mesh (boxes of round shapes).
    virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;
    // Kinematic colliders move with their node but are never pushed (the character capsule).
    virtual bool isCharacter() const { return false; }
    physics_detail::Body* body() const { return body_; }

protected:
    Collider() = default;
    // Appends the 12 triangles of a box of half size `half` around `centre` (local), scaled.
    void AppendBox(Vec3 centre, Vec3 half, std::vector<Vec3>& vertices,
                   std::vector<int>& indices) const;

private:
    friend class PhysicsWorld;
    physics_detail::Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace sf
