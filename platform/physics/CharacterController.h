// The player's and bots' capsule: our own collide-and-slide on swept capsules. Move(delta) walks
// up steps no higher than `stepOffset`, climbs slopes up to `slopeLimit` degrees, slides along
// walls and steeper slopes, and keeps `skinWidth` between the capsule and what it touches.
// The capsule is `height` tall (round ends included), centred on `center` in the node's axes;
// every field may change at run time (crouching lowers height and centre together).
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionFlags.h"

namespace sf {

class CharacterController : public Collider {
public:
    float height = 2.0f;
    float radius = 0.5f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;

    // Moves by `motion` (world units, not per second) and returns what was touched.
    CollisionFlags Move(Vec3 motion);
    bool isGrounded() const { return isGrounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Actual speed of the last move, units per second.
    Vec3 velocity() const { return velocity_; }
    // Places the capsule (its node) without sweeping; the next step reports triggers there.
    void SetPosition(Vec3 position);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    void ShapeSignature(std::vector<float>& out) const override;
    void AppendTriangles(std::vector<Vec3>&, std::vector<int>&) const override {}
    bool isCharacter() const override { return true; }

private:
    bool isGrounded_ = false;
    CollisionFlags flags_ = CollidedNone;
    Vec3 velocity_;
};

}  // namespace sf
